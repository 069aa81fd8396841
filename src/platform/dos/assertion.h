#pragma once
// The run-time library's assertion: a program error stops the program.

[[noreturn]] void dos_assert_failed(const char* expression, const char* file, int line);

#define DOS_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : dos_assert_failed(#expression, __FILE__, __LINE__))
