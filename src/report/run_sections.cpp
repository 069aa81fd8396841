/*
 * Turns the text of a runs file into figures for each test and answers lookups in them.
 * RunSections::read hands a RunLines to read_side_file, and the records gather under the section
 * opened last. The marker lines that come back match those sections by index; figure() derives a
 * kept section's values from its raw records before the section moves into a map keyed by marker
 * line. After that the data is only read: at_line finds a test, station() a run within it,
 * latencies_of the run's read or write figures.
 */
#include "report/run_sections.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/dos/files.h"
#include "report/side_file.h"
#include "results/run_collection.h"
#include "station/run_overlap.h"

namespace report {
namespace {

// A line longer than this is no line of a runs file (two histograms of a
// few thousand buckets at most).
constexpr std::size_t longest_line = 1 << 20;

std::string lowered(std::string_view id) {
  std::string text(id);
  // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The runs file's sections, before their keys are found in the raw data file.
class RunLines : public SideFileLines {
 public:
  explicit RunLines(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  // Opens an entry that the following line() calls fill through sections.back(); a line() before
  // the first section() would reach into an empty vector.
  void section(std::size_t number) override { sections.emplace_back().runs_line = number; }
  // Notes are dropped before the length check, so an overlong note gives no warning. An overlong
  // line is never parsed, and a line that is left out does not end its section.
  void line(std::size_t number, const std::string& text, bool too_long) override {
    if (text.starts_with(runs_note_mark)) return;
    std::string why;
    std::optional<RunRecord> record = too_long ? std::nullopt : parse_run_record(text, why);
    if (too_long) diagnostics_.warn(number, "the line is longer than any run record: left out");
    else if (!record) diagnostics_.warn(number, "not a run record (" + why + "): left out");
    else sections.back().stations.emplace_back().record = std::move(*record);
  }
  std::vector<SectionRuns> sections;

 private:
  Diagnostics& diagnostics_;
};

std::optional<double> ms(const std::optional<int64_t>& ns) {
  if (!ns) return std::nullopt;
  return static_cast<double>(*ns) / 1e6;
}

// The value most of them hold, the earliest of a tie; none for none.
std::optional<int64_t> most_common(std::vector<int64_t>& values) {
  // Sorting brings equal values together so that one pass can count them; the caller's vector
  // stays reordered.
  std::sort(values.begin(), values.end());
  std::optional<int64_t> best;
  std::size_t best_count = 0;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    // The strict comparison keeps the smaller value on a tie: for 5, 5, 7, 7 the run of 7s is also
    // two long and does not replace 5.
    if (j - i > best_count) best = values[i], best_count = j - i;
    i = j;
  }
  return best;
}

// The figures of one test's runs.
void figure(SectionRuns& section) {
  std::vector<RunWindow> windows;
  // Runs parallel to windows and holds the station index of each one, as stations without a start
  // or an end have no window. With windows for stations 0 and 2 it is {0, 2}, so fractions[1]
  // belongs to stations[2].
  std::vector<std::size_t> windowed;
  std::vector<int64_t> offsets, instants;
  for (std::size_t i = 0; i < section.stations.size(); ++i) {
    StationRun& station = section.stations[i];
    const RunRecord& record = station.record;
    station.offset_ms = ms(record.offset_ns);
    station.clock_bound_ms = ms(record.bound_ns);
    if (record.offset_ns) offsets.push_back(*record.offset_ns);
    if (record.instant_ns) instants.push_back(*record.instant_ns);
    // A histogram that holds nothing has no figures to give.
    if (record.reads && record.reads->count() > 0) station.reads = latency_figures(*record.reads);
    if (record.writes && record.writes->count() > 0) station.writes = latency_figures(*record.writes);
    if (record.start_ns && record.end_ns) {
      windows.push_back({*record.start_ns, *record.end_ns});
      windowed.push_back(i);
      station.runtime_ms = ms(*record.end_ns - *record.start_ns);
    }
  }
  // This reorders instants, which is harmless here because nothing reads them afterwards.
  section.instant_ns = most_common(instants);
  const std::vector<double> fractions = overlap_fractions(windows);
  // Needs one fraction for each window, in the order the windows were added.
  for (std::size_t i = 0; i < windowed.size(); ++i) section.stations[windowed[i]].overlap = fractions[i];
  // Without a window the value stays unset, which differs from windows that share 0 seconds.
  if (!windows.empty()) section.together_s = static_cast<double>(shared_ns(windows)) / 1e9;
  if (!offsets.empty()) {
    // Offsets of -2,000,000 and 3,000,000 ns give a spread of 5 ms; a single offset gives 0. The
    // check for an empty list keeps the iterators valid to dereference.
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    section.start_spread_ms = static_cast<double>(*high - *low) / 1e6;
    std::vector<RunRecord> records;
    for (const StationRun& station : section.stations) records.push_back(station.record);
    section.start_bound_ms = ms(start_bound_ns(records));
  }
}

}  // namespace

LatencyFigures latency_figures(const LatencyHistogram& histogram) {
  LatencyFigures figures;
  // Fills slots 0 to 3 in the order of latency_fractions; the maximum goes into slot 4 on its own.
  // Nanoseconds are divided by 1e3 to give microseconds.
  for (std::size_t i = 0; i < latency_fractions.size(); ++i) {
    figures.percentiles[i] = static_cast<double>(histogram.percentile_ns(latency_fractions[i])) / 1e3;
  }
  figures.percentiles[max_index] = static_cast<double>(histogram.max_ns()) / 1e3;
  figures.min = static_cast<double>(histogram.min_ns()) / 1e3;
  figures.mean = histogram.mean_ns() / 1e3;
  figures.stddev = histogram.stddev_ns() / 1e3;
  return figures;
}

const LatencyFigures* latencies_of(const StationRun* run, bool writes) {
  if (run == nullptr) return nullptr;
  const std::optional<LatencyFigures>& figures = writes ? run->writes : run->reads;
  // Points into the run itself, so the result is valid only as long as that StationRun and its
  // figures stay in place.
  return figures ? &*figures : nullptr;
}

const StationRun* SectionRuns::station(std::string_view id) const {
  const std::string wanted = lowered(id);
  // If two records carry the same ID, the first one is found.
  for (const StationRun& run : stations) {
    if (lowered(run.record.station) == wanted) return &run;
  }
  return nullptr;
}

std::string SectionRuns::summary(const std::vector<std::string>& raw_stations, const SectionHeader& header,
                                 std::size_t width) const {
  std::vector<RunRecord> runs;
  for (const StationRun& run : stations) runs.push_back(run.record);
  std::vector<std::string> without;
  for (const std::string& id : raw_stations) {
    if (station(id) == nullptr) without.push_back(id);
  }
  // A missing or empty test length counts as 0 minutes, and so does text that strtod can't read as
  // a number.
  double minutes = 0.0;
  if (const std::optional<std::string>& length = header.values[test_length_field]; length && !length->empty()) {
    minutes = std::strtod(length->c_str(), nullptr);
  }
  constexpr std::size_t unbounded = 100000;
  // The upper clamp keeps the milliseconds within int32_t: 30000 * 60000 is 1,800,000,000, below
  // the limit of 2,147,483,647. A length of 1.5 minutes becomes 90000.
  return run_summary_line(runs, without, static_cast<int32_t>(std::clamp(minutes, 0.0, 30000.0) * 60000.0),
                          width == 0 ? unbounded : width);
}

const SectionRuns* RunSections::at_line(std::size_t marker_line) const {
  const auto found = sections_.find(marker_line);
  return found == sections_.end() ? nullptr : &found->second;
}

std::optional<RunSections> RunSections::read(const std::string& raw_name, Diagnostics& diagnostics,
                                             std::string& unreadable) {
  RunLines read(diagnostics);
  const std::optional<std::vector<std::size_t>> lines =
      read_side_file(raw_name, runs_file_name(raw_name), longest_line, "runs", read, diagnostics, unreadable);
  if (!lines) return std::nullopt;
  RunSections runs;
  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    if ((*lines)[i] == 0) continue;
    // Has to come before the move below, which takes the stations out of read.sections[i].
    figure(read.sections[i]);
    runs.sections_[(*lines)[i]] = std::move(read.sections[i]);
  }
  return runs;
}

}  // namespace report
