#pragma once
// The CPU bandwidth load: trivial operating-system requests counted.

#include <cstdint>

// load_not_captured when the test ran its full length but its record could
// not be written; otherwise 0, also when Esc stopped it.
int16_t run_cpu_test(int32_t length);
