#pragma once
// A load's result: seconds, rates and throughput, the result window and the
// station's capture record yxzvq<id>.x$x in the common path.

#include <cstdint>

// through_cache marks a result read through this station's page cache.
int capture_results(int16_t code, uint32_t count, int32_t elapsed, bool through_cache = false);
