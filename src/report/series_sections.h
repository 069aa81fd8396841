#pragma once
// The series file beside a raw data file: each station's throughput second
// by second in each test, under the key of the test's header as in the runs
// file.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/raw_section.h"
#include "station/load_series.h"

namespace report {

struct SectionSeries {
  std::size_t series_line = 0;       // of its section line in the series file
  std::vector<LoadSeries> stations;  // in the file's order, station-ID order
};

class SeriesSections {
 public:
  // The series of the test whose opening marker is on this line of the raw data file.
  const SectionSeries* at_line(std::size_t marker_line) const;

  // The series file beside the raw data file (its name with ".series"),
  // none when there is no such file. What is broken in it, and sections
  // that name no header of the raw data file, are told and left out.
  static std::optional<SeriesSections> read(const std::string& raw_name, Diagnostics& diagnostics,
                                            std::string& unreadable);

 private:
  std::map<std::size_t, SectionSeries> sections_;
};

}  // namespace report
