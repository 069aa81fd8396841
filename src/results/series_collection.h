#pragma once
// The stations' series files (each one's throughput second by second),
// gathered after their run files into one series file beside the raw data
// file, under the same key of the test's header as the runs file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/raw_data.h"

// The raw data file's name with ".series" after it.
std::string series_file_of(std::string_view raw_data_file);

struct SeriesCollection {
  std::vector<std::string> stations;  // whose series was kept, in station-ID order
  // The series file could not be written: nothing of this test is in it.
  bool write_failed = false;
};

// The series file of each station whose record was collected, of the test
// whose start instant is given (or, with none, written since its
// selection), appended whole to the series file under the header; each
// series file is deleted. Without a header nothing is kept.
SeriesCollection collect_series_files(const std::optional<RawHeaderKey>& header,
                                      std::span<const std::string> collected_ids, std::optional<int64_t> instant_ns);
