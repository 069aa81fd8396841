#pragma once
// The NIC throughput load: the program's own file read block after block.

#include <cstdint>

// 0 when the test ran its full length and was captured; 1 when stopped by Esc or failed.
int16_t run_nic_test(int32_t length);
