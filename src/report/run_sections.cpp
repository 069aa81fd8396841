#include "report/run_sections.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/dos/files.h"
#include "results/run_collection.h"
#include "station/run_overlap.h"

namespace report {
namespace {

// A line longer than this is no line of a runs file (two histograms of a
// few thousand buckets at most).
constexpr std::size_t longest_line = 1 << 20;

std::string lowered(std::string_view id) {
  std::string text(id);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A section read from the runs file, before its key is found in the raw data file.
struct KeyedSection {
  long long offset = 0;
  std::string date;
  SectionRuns runs;
};

// "@@@\t<offset>\t<date>" after the mark.
bool parse_section_line(std::string_view text, KeyedSection& section) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos || tab == 0) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + tab, section.offset);
  if (ec != std::errc() || end != text.data() + tab || section.offset < 0) return false;
  section.date = std::string(text.substr(tab + 1));
  return true;
}

// Reads the lines of the runs file into sections; false when it could not be read.
bool read_sections(std::FILE* file, std::vector<KeyedSection>& sections, Diagnostics& diagnostics) {
  std::string line;
  std::size_t number = 0;
  bool told_orphans = false;
  for (int c = 0; c != EOF;) {
    line.clear();
    bool too_long = false;
    while ((c = std::getc(file)) != EOF && c != '\n') {
      if (line.size() < longest_line) line += static_cast<char>(c);
      else too_long = true;
    }
    if (c == EOF && line.empty()) break;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (c == EOF) {
      diagnostics.warn(number, "the line has no line end: it was cut short and is left out");
      break;
    }
    if (too_long) {
      diagnostics.warn(number, "the line is longer than any run record: left out");
      continue;
    }
    if (line.starts_with(runs_section_mark)) {
      KeyedSection section;
      section.runs.runs_line = number;
      if (parse_section_line(std::string_view(line).substr(runs_section_mark.size()), section)) {
        sections.push_back(std::move(section));
      } else {
        diagnostics.warn(number, "the section line names no byte offset and date: its runs are left out");
        sections.push_back({-1, {}, {number, {}, {}, {}, {}}});
      }
      continue;
    }
    if (sections.empty()) {
      if (!told_orphans) diagnostics.warn(number, "runs before the first section line belong to no test: left out");
      told_orphans = true;
      continue;
    }
    std::string why;
    std::optional<RunRecord> record = parse_run_record(line, why);
    if (!record) {
      diagnostics.warn(number, "not a run record (" + why + "): left out");
      continue;
    }
    sections.back().runs.stations.push_back({std::move(*record), {}, {}, {}, {}, {}});
  }
  return std::ferror(file) == 0;
}

// Whether a header with this date opens at the offset of the raw data file.
bool header_at(std::FILE* raw, const KeyedSection& section) {
  if (section.offset < 0) return false;
  const long long from = section.offset == 0 ? 0 : section.offset - 1;
  std::string bytes(static_cast<std::size_t>(section.offset - from) + 5 + section.date.size() + 2, '\0');
  if (::fseeko(raw, from, SEEK_SET) != 0) return false;
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), raw));
  std::string_view text = bytes;
  // A marker is a whole line.
  if (section.offset > 0 && !text.starts_with('\n')) return false;
  text.remove_prefix(static_cast<std::size_t>(section.offset - from));
  for (const std::string_view marker : {"@@@\r\n", "@@@\n"}) {
    if (!text.starts_with(marker)) continue;
    text.remove_prefix(marker.size());
    if (!text.starts_with(section.date)) return false;
    text.remove_prefix(section.date.size());
    return text.starts_with("\r\n") || text.starts_with('\n');
  }
  return false;
}

// The line number of each header found in the raw data file (its marker's,
// from 1, as its readers count lines); 0 for a section whose header is not
// there.
std::vector<std::size_t> marker_lines(const std::string& raw_name, const std::vector<KeyedSection>& sections) {
  std::vector<std::size_t> lines(sections.size(), 0);
  dos::FilePtr raw = dos::open_file(raw_name, "rb");
  if (!raw) return lines;
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (header_at(raw.get(), sections[i])) found.push_back(i);
  }
  std::sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) { return sections[a].offset < sections[b].offset; });
  if (found.empty() || ::fseeko(raw.get(), 0, SEEK_SET) != 0) return lines;
  // One pass counts the line ends before each offset.
  std::vector<char> buffer(std::size_t{1} << 20);
  long long at = 0;
  std::size_t ends = 0;
  std::size_t next = 0;
  while (next < found.size()) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), raw.get());
    if (got == 0) break;
    std::size_t counted = 0;
    while (next < found.size() && sections[found[next]].offset < at + static_cast<long long>(got)) {
      const auto upto = static_cast<std::size_t>(sections[found[next]].offset - at);
      ends += static_cast<std::size_t>(std::count(buffer.begin() + static_cast<long>(counted), buffer.begin() + static_cast<long>(upto), '\n'));
      counted = upto;
      lines[found[next++]] = ends + 1;
    }
    ends += static_cast<std::size_t>(std::count(buffer.begin() + static_cast<long>(counted), buffer.begin() + static_cast<long>(got), '\n'));
    at += static_cast<long long>(got);
  }
  return lines;
}

std::optional<double> ms(const std::optional<int64_t>& ns) {
  if (!ns) return std::nullopt;
  return static_cast<double>(*ns) / 1e6;
}

// The figures of one test's runs.
void figure(SectionRuns& section) {
  std::vector<RunWindow> windows;
  std::vector<std::size_t> windowed;
  std::vector<int64_t> offsets;
  for (std::size_t i = 0; i < section.stations.size(); ++i) {
    StationRun& station = section.stations[i];
    const RunRecord& record = station.record;
    station.offset_ms = ms(record.offset_ns);
    station.clock_bound_ms = ms(record.bound_ns);
    if (record.offset_ns) offsets.push_back(*record.offset_ns);
    if (record.reads) station.reads = latency_figures(*record.reads);
    if (record.writes) station.writes = latency_figures(*record.writes);
    if (record.start_ns && record.end_ns) {
      windows.push_back({*record.start_ns, *record.end_ns});
      windowed.push_back(i);
    }
  }
  const std::vector<double> fractions = overlap_fractions(windows);
  for (std::size_t i = 0; i < windowed.size(); ++i) section.stations[windowed[i]].overlap = fractions[i];
  if (!windows.empty()) section.together_s = static_cast<double>(shared_ns(windows)) / 1e9;
  if (!offsets.empty()) {
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    section.start_spread_ms = static_cast<double>(*high - *low) / 1e6;
    std::vector<RunRecord> records;
    for (const StationRun& station : section.stations) records.push_back(station.record);
    section.start_bound_ms = ms(start_bound_ns(records));
  }
}

}  // namespace

LatencyFigures latency_figures(const LatencyHistogram& histogram) {
  LatencyFigures figures{};
  for (std::size_t i = 0; i < latency_fractions.size(); ++i) {
    figures[i] = static_cast<double>(histogram.percentile_ns(latency_fractions[i])) / 1e3;
  }
  figures[latency_fractions.size()] = static_cast<double>(histogram.max_ns()) / 1e3;
  return figures;
}

const LatencyFigures* latencies_of(const StationRun* run, bool writes) {
  if (run == nullptr) return nullptr;
  const std::optional<LatencyFigures>& figures = writes ? run->writes : run->reads;
  return figures ? &*figures : nullptr;
}

const StationRun* SectionRuns::station(std::string_view id) const {
  const std::string wanted = lowered(id);
  for (const StationRun& run : stations) {
    if (lowered(run.record.station) == wanted) return &run;
  }
  return nullptr;
}

std::string SectionRuns::summary(const std::vector<std::string>& raw_stations, const SectionHeader& header) const {
  std::vector<RunRecord> runs;
  for (const StationRun& run : stations) runs.push_back(run.record);
  std::vector<std::string> without;
  for (const std::string& id : raw_stations) {
    if (station(id) == nullptr) without.push_back(id);
  }
  double minutes = 0.0;
  if (const std::optional<std::string>& length = header.values[test_length_field]; length && !length->empty()) {
    minutes = std::strtod(length->c_str(), nullptr);
  }
  // A line of its own in the table: no screen's width to keep to.
  constexpr std::size_t unbounded = 100000;
  return run_summary_line(runs, without, static_cast<int32_t>(std::clamp(minutes, 0.0, 30000.0) * 60000.0), unbounded);
}

const SectionRuns* RunSections::at_line(std::size_t marker_line) const {
  const auto found = sections_.find(marker_line);
  return found == sections_.end() ? nullptr : &found->second;
}

std::optional<RunSections> RunSections::read(const std::string& raw_name, Diagnostics& diagnostics,
                                             std::string& unreadable) {
  const std::string name = runs_file_name(raw_name);
  errno = 0;
  dos::FilePtr file = dos::open_file(name, "rb");
  if (!file) {
    if (errno != ENOENT && errno != ENOTDIR) {
      unreadable = errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
    }
    return std::nullopt;
  }
  std::vector<KeyedSection> sections;
  if (!read_sections(file.get(), sections, diagnostics)) {
    unreadable = "reading it failed";
    return std::nullopt;
  }
  const std::vector<std::size_t> lines = marker_lines(raw_name, sections);
  RunSections runs;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    KeyedSection& section = sections[i];
    if (section.offset < 0) continue;
    if (lines[i] == 0) {
      diagnostics.warn(section.runs.runs_line, "no test of " + raw_name + " has its header at byte " +
                                                   std::to_string(section.offset) + " dated \"" + section.date +
                                                   "\": its runs are left out");
      continue;
    }
    figure(section.runs);
    runs.sections_[lines[i]] = std::move(section.runs);
  }
  return runs;
}

}  // namespace report
