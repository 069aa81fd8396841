#pragma once
// The NIC throughput load: the program's own file read block after block.

#include <cstdint>

// 0 when the test ran its full length and was captured; 1 when stopped by Esc
// or failed; load_not_captured when it ran its full length but its record
// could not be written.
int16_t run_nic_test(int32_t length);
