#pragma once
// Which load a test code runs: one choice for the coordinator and for every
// waiting station.

#include <cstdint>
#include <optional>

// Runs the load of test_nic, test_io (its file made beforehand) or test_cpu
// for the length: 0 when it ran its full length and was captured; 1 when
// stopped by Esc or failed (the CPU load counts a stop as 0);
// load_not_captured when it ran its length but its record was not written.
// It starts at the instant given (on the server's clock), or at once.
int16_t run_load(int16_t code, int32_t length, std::optional<int64_t> instant_ns);
