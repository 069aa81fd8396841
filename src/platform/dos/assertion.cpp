/*
 * Reports a failed assertion on stderr, then aborts, which raises SIGABRT.
 */
#include "platform/dos/assertion.h"

#include <cstdio>
#include <cstdlib>

void dos_assert_failed(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::abort();
}
