#pragma once
// The two ways the program ends early.

#include <cstdint>

// 1 once the program ran out of memory: a second time it ends without a window.
extern int16_t out_of_memory_guard;

[[noreturn]] void emergency_exit();
[[noreturn]] void handle_out_of_memory();
