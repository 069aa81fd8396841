#pragma once
// The ways the program ends early: every end but the orderly one goes
// through here.

#include <cstdint>
#include <string_view>

// 1 once the program ran out of memory: a second time it ends without a window.
extern int16_t out_of_memory_guard;

[[noreturn]] void emergency_exit();
[[noreturn]] void handle_out_of_memory();

// Ends the program before its screen exists: the text on standard error
// (none for an empty one), then the exit code, 255 unless the graphics
// driver was refused (15). Nothing is held yet, so nothing is released or
// logged.
//
//   end_before_screen("Parameter file opening failed\n");
[[noreturn]] void end_before_screen(std::string_view text, int code = 255);
