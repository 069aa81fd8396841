#pragma once
// The runs file beside a raw data file: what each station saw of each test
// (start offset, run window, latencies), under the key of the test's header
// (its byte offset in the raw data file and its date line). The report finds
// each key's header in the raw data file itself, so a runs file that does
// not belong to it, or a section whose header is gone, adds nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/raw_section.h"
#include "station/run_record.h"

namespace report {

// p50, p90, p99, p99.9 and the maximum, in microseconds.
inline constexpr std::array<double, 4> latency_fractions = {0.5, 0.9, 0.99, 0.999};
inline constexpr std::array<std::string_view, 5> latency_keys = {"p50", "p90", "p99", "p99_9", "max"};
inline constexpr std::array<std::string_view, 5> latency_names = {"p50", "p90", "p99", "p99.9", "max"};
inline constexpr std::size_t p50_index = 0, p90_index = 1, p99_index = 2, p99_9_index = 3, max_index = 4;
struct LatencyFigures {
  std::array<double, 5> percentiles{};  // as latency_keys names them
  double min = 0.0, mean = 0.0, stddev = 0.0;
};

struct StationRun {
  RunRecord record;
  std::optional<double> overlap;  // of its window, by the others' typical window
  std::optional<double> overlap_percent() const { return overlap ? std::optional(*overlap * 100.0) : std::nullopt; }
  std::optional<double> offset_ms;
  std::optional<double> clock_bound_ms;  // how far its offset may be off either way
  std::optional<double> runtime_ms;  // the length of its run window
  std::optional<LatencyFigures> reads;  // none: the load timed no read
  std::optional<LatencyFigures> writes;
};

struct SectionRuns {
  std::size_t runs_line = 0;  // of its section line in the runs file
  std::vector<StationRun> stations;  // in the runs file's order, station-ID order
  std::optional<double> together_s;  // how long every window ran at once
  std::optional<double> start_spread_ms;
  std::optional<double> start_bound_ms;  // how far the spread may be off: the two largest clock bounds
  std::optional<int64_t> instant_ns;  // the common start instant, as most stations had it
  // The station's run, by its ID in any case; none when it left none.
  const StationRun* station(std::string_view id) const;
  // The coordinator's line for this test: the stations of the raw data
  // that left no run are named. Within the width, unless it is 0.
  std::string summary(const std::vector<std::string>& raw_stations, const SectionHeader& header,
                      std::size_t width = 0) const;
};

class RunSections {
 public:
  // The runs of the test whose opening marker is on this line of the raw data file.
  const SectionRuns* at_line(std::size_t marker_line) const;
  bool empty() const { return sections_.empty(); }

  // The runs file beside the raw data file (its name with ".runs"), none
  // when there is no such file. What is broken in it, and sections that
  // name no header of the raw data file, are told and left out.
  static std::optional<RunSections> read(const std::string& raw_name, Diagnostics& runs_diagnostics,
                                         std::string& unreadable);

 private:
  std::map<std::size_t, SectionRuns> sections_;
};

// The station's read or write latencies; nullptr for no run, or none timed.
const LatencyFigures* latencies_of(const StationRun* run, bool writes);

// Latency figures of a histogram.
LatencyFigures latency_figures(const LatencyHistogram& histogram);

}  // namespace report
