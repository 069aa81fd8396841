#pragma once
// The one command-line option: /O as the first argument.

#include <cstdint>

// 1 when the first argument starts with "/" and an "O" of either case.
int16_t io_option_given(int argc, const char* const* argv);
