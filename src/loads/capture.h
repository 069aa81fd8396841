#pragma once
// A load's result: seconds, rates and throughput, the result window and the
// station's capture record yxzvq<id>.x$x in the common path.

#include <cstdint>
#include <string>
#include <string_view>

// The name of a station's capture record.
std::string capture_file_name(std::string_view station_id);

// through_cache marks a result read through this station's page cache.
int capture_results(int16_t code, uint32_t count, int32_t elapsed, bool through_cache = false);

// A load that ran its full length but whose capture record could not be written.
inline constexpr int16_t load_not_captured = 2;
