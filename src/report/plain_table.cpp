#include "report/plain_table.h"

#include <vector>

#include "report/number_text.h"
#include "report/timeline.h"

namespace report {
namespace {

// Per station figures in bytes per second where the test has them, else in the record's unit.
double per_station(TestKind kind, double value, const ByteUnit& unit) {
  return has_byte_rate(kind) ? byte_rate(value, unit) : value;
}

std::string optional_fixed3(const std::optional<double>& value) { return value ? fixed3(*value) : "-"; }

// The columns of the runs: whether the test timed any writes decides whether they show.
bool any_writes(const SectionRuns& runs) {
  for (const StationRun& run : runs.stations) {
    if (run.writes) return true;
  }
  return false;
}

void print_run_heads(std::FILE* out, bool writes) {
  std::fprintf(out, "  %10s  %8s", "Offset ms", "Overlap%");
  for (const char* kind : {"Read", "Write"}) {
    if (kind[0] == 'W' && !writes) break;
    for (const std::string_view name : latency_names) {
      std::fprintf(out, "  %12s", (std::string(kind) + " " + std::string(name) + " us").c_str());
    }
  }
}

void print_run(std::FILE* out, const StationRun* run, bool writes) {
  std::fprintf(out, "  %10s  %8s", optional_fixed3(run ? run->offset_ms : std::nullopt).c_str(),
               optional_fixed3(run ? run->overlap_percent() : std::nullopt).c_str());
  for (const bool write : {false, true}) {
    if (write && !writes) break;
    const LatencyFigures* figures = latencies_of(run, write);
    for (std::size_t i = 0; i < latency_names.size(); ++i) {
      std::fprintf(out, "  %12s", figures ? fixed3((*figures)[i]).c_str() : "-");
    }
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return out;
}

std::string shown_total(TestKind kind, const TestFigures& figures) {
  std::string total = total_text(figures.sum) + " " + std::string(throughput_unit(kind));
  if (figures.left_out > 0) total += " (" + std::to_string(figures.left_out) + " not finite, left out)";
  return total;
}

void PlainTable::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  if (!headed_) {
    std::fprintf(out_, "%4s  %-19s  %-14s  %8s  %22s  %10s  %10s  %10s  %10s  %10s  %6s  %s\n", "Test", "Date", "Type",
                 "Stations", "Total", std::string(unit_.name).c_str(), "IOPS", "Min", "Median", "Max", "CV",
                 "Comment");
    headed_ = true;
  }
  std::string stations = "-", total = "-", bytes = "-", iops = "-", min = "-", median = "-", max = "-", cv = "-";
  if (figures) {
    stations = std::to_string(figures->count);
    total = shown_total(header.kind, *figures);
    if (has_byte_rate(header.kind) && std::isfinite(figures->sum)) {
      bytes = fixed3(byte_rate(static_cast<double>(figures->sum), unit_));
    }
    if (figures->iops) iops = fixed3(*figures->iops);
    if (const std::optional<Spread>& spread = figures->spread) {
      min.clear(), max.clear();
      if (has_byte_rate(header.kind)) {
        min = fixed3(byte_rate(spread->min, unit_));
        max = fixed3(byte_rate(spread->max, unit_));
      } else {
        append_plain_number(min, spread->min);
        append_plain_number(max, spread->max);
      }
      median = fixed3(per_station(header.kind, spread->median, unit_));
      if (spread->variation) cv = fixed3(*spread->variation);
    }
  }
  const std::optional<std::string>& type = header.values[test_type_field];
  std::fprintf(out_, "%4d  %-19s  %-14s  %8s  %22s  %10s  %10s  %10s  %10s  %10s  %6s  %s\n", header.number,
               printable(shown_date(header)).c_str(), printable(type.value_or("?")).c_str(), stations.c_str(),
               total.c_str(), bytes.c_str(), iops.c_str(), min.c_str(), median.c_str(), max.c_str(), cv.c_str(),
               printable(comment_of(header)).c_str());
  if (const SectionSeries* series = series_ != nullptr ? series_->at_line(header.line) : nullptr) {
    const Timeline timeline = timeline_of(*series, header.kind == TestKind::cpu);
    for (const std::vector<TimelineRun>* runs : {&timeline.stalls, &timeline.below_others}) {
      for (const TimelineRun& run : *runs) std::fprintf(out_, "      %s\n", printable(run.text).c_str());
    }
  }
}

void print_stations(std::FILE* out, const ChosenTest& test, const ByteUnit& unit, const SectionRuns* runs,
                    const SectionSeries* series) {
  const TestKind kind = test.header.kind;
  const bool bytes = has_byte_rate(kind);
  const bool io = kind == TestKind::io;
  std::fprintf(out, "\nStations of test %d: %s, %s, \"%s\"\n%-8s  %22s", test.header.number,
               printable(type_of(test.header)).c_str(), printable(shown_date(test.header)).c_str(),
               printable(comment_of(test.header)).c_str(), "Station", "Throughput");
  if (bytes) std::fprintf(out, "  %12s", std::string(unit.name).c_str());
  if (io) std::fprintf(out, "  %12s", "IOPS");
  const bool writes = runs != nullptr && any_writes(*runs);
  if (runs != nullptr) print_run_heads(out, writes);
  std::fputc('\n', out);
  for (const StationValue& station : test.stations) {
    std::string value = "?", converted = "-", iops = "-";
    if (station.throughput) {
      value = printable(station.text) + " " + std::string(throughput_unit(kind));
      if (!std::isfinite(*station.throughput)) value += " (not finite, left out)";
      else if (bytes) converted = fixed3(byte_rate(*station.throughput, unit));
    }
    if (station.iops) iops = fixed3(*station.iops);
    std::fprintf(out, "%-8s  %22s", printable(station.station).c_str(), value.c_str());
    if (bytes) std::fprintf(out, "  %12s", converted.c_str());
    if (io) std::fprintf(out, "  %12s", iops.c_str());
    if (runs != nullptr) print_run(out, runs->station(station.station), writes);
    std::fputc('\n', out);
  }
  if (runs != nullptr) {
    std::vector<std::string> ids;
    for (const StationValue& station : test.stations) ids.push_back(station.station);
    if (const std::string line = runs->summary(ids, test.header); !line.empty()) {
      std::fprintf(out, "Runs: %s\n", printable(line).c_str());
    }
  }
  if (series != nullptr) {
    std::fprintf(out, "Timeline: %s\n",
                 printable(timeline_line(timeline_of(*series, kind == TestKind::cpu), kind == TestKind::cpu)).c_str());
  }
  if (!test.figures || !test.figures->spread) return;
  const Spread& spread = *test.figures->spread;
  const std::string_view shown_unit = bytes ? unit.name : throughput_unit(kind);
  std::fprintf(out, "Per station (%zu with a number): min %s, median %s, max %s %s; coefficient of variation %s\n",
               spread.stations, fixed3(per_station(kind, spread.min, unit)).c_str(),
               fixed3(per_station(kind, spread.median, unit)).c_str(),
               fixed3(per_station(kind, spread.max, unit)).c_str(), std::string(shown_unit).c_str(),
               spread.variation ? fixed3(*spread.variation).c_str() : "-");
}

}  // namespace report
