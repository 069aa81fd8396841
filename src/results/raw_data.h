#pragma once
// The raw data file: a header block per coordinated test, then every
// station's capture record in station-ID order.

#include <cstdint>
#include <string>
#include <vector>

void write_raw_data_header();

// 1 when every capture file was collected; 0 when none was found or one
// arrived after the count.
int16_t collect_capture_files();

// The station IDs of the records the last collection moved into the raw data file.
extern std::vector<std::string> collected_station_ids;
