#pragma once
// The two ways the program ends early.

[[noreturn]] void emergency_exit();
[[noreturn]] void handle_out_of_memory();
