#pragma once
// The coordinator's commands: locks, the test selection, its own load, and
// gathering every station's result.

#include <cstdint>
#include <string_view>

#include "station/test_codes.h"

void coordinator_menu_action(CoordinatorCommand command);
void run_coordinator_command(CoordinatorCommand command);
void stop_loads();
void run_coordinated_test(int16_t code);

// The Test Setup dialog: 1 for Ok, 0 for Cancel; edits test_comment.
int16_t ask_test_comment(std::string_view title);
