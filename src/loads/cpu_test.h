#pragma once
// The CPU bandwidth load: trivial operating-system requests counted.

#include <cstdint>

void run_cpu_test(int32_t length);
