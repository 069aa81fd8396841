#pragma once
// A load's result: seconds, rates and throughput, the result window and the
// station's capture record yxzvq<id>.x$x in the common path.

#include <cstdint>

// What a load returns when it ran its full length but its record could not be written.
inline constexpr int16_t load_not_captured = 2;

// Shows the result and writes the record, and the load's run file before it
// when a load run was started: 0, or -1 when the record could not be
// written (after an error message naming the capture file).
int capture_results(int16_t code, uint32_t count, int32_t elapsed);
