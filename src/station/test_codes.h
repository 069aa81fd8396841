#pragma once
// The codes of the tests and commands, one set for the menus, the test
// selections, the loads and their records, and wait mode.

#include <cstdint>

inline constexpr int16_t test_nic = 1;
inline constexpr int16_t test_io = 2;
inline constexpr int16_t test_cpu = 3;
// Ends every waiting station: the Stop Loads command and its selection.
inline constexpr int16_t test_stop = 5;

// A coordinator command from the menus: a test code, the batch run or stop.
using CoordinatorCommand = int16_t;
inline constexpr CoordinatorCommand command_batch = 4;

// What a message's Ok puts in selected_test: the operator ends wait mode.
inline constexpr int16_t message_acknowledged = 27;
