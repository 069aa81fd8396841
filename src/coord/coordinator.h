#pragma once
// The coordinator's commands: locks, the test selection, its own load, and
// gathering every station's result.

#include <cstdint>
#include <string_view>

// Command codes from the menus: the test codes, 4 batch run, 5 stop loads.
using CoordinatorCommand = int16_t;
inline constexpr CoordinatorCommand command_batch = 4;

void coordinator_menu_action(CoordinatorCommand command);
void run_coordinator_command(CoordinatorCommand command);
void stop_loads();
void run_coordinated_test(int16_t code);

// The Test Setup dialog: 1 for Ok, 0 for Cancel; edits test_comment.
int16_t ask_test_comment(std::string_view title);
