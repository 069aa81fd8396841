#include "platform/dos/utf8.h"
#include "report/plain_table.h"

#include "report/number_text.h"
#include "report/timeline.h"

namespace report {
namespace {

// Per station figures in bytes per second where the test has them, else in the record's unit.
double per_station(TestKind kind, double value, const ByteUnit& unit) {
  return has_byte_rate(kind) ? byte_rate(value, unit) : value;
}

std::string_view unit_name(TestKind kind, const ByteUnit& unit) {
  return has_byte_rate(kind) ? unit.name : throughput_unit(kind);
}

std::string optional_fixed3(const std::optional<double>& value) { return value ? fixed3(*value) : "-"; }

// The columns of the runs: whether the test timed any writes decides whether they show.
bool any_writes(const SectionRuns& runs) {
  for (const StationRun& run : runs.stations) {
    // One station with writes is enough to show the write columns for the whole table.
    if (run.writes) return true;
  }
  return false;
}

// The latencies each form shows; the narrow one takes the median, the tail and the worst.
constexpr std::array<std::size_t, 5> every_latency = {p50_index, p90_index, p99_index, p99_9_index, max_index};
constexpr std::array<std::size_t, 3> narrow_latencies = {p50_index, p99_index, max_index};

std::span<const std::size_t> latencies_shown(bool wide) {
  if (wide) return every_latency;
  return narrow_latencies;
}

void print_run_heads(std::FILE* out, bool writes, bool wide) {
  std::fprintf(out, wide ? "  %10s  %8s" : "  %9s  %8s", "Offset ms", "Overlap%");
  for (const bool write : {false, true}) {
    if (write && !writes) break;
    for (const std::size_t i : latencies_shown(wide)) {
      const std::string name(latency_names[i]);
      if (wide) std::fprintf(out, "  %12s", ((write ? "Write " : "Read ") + name + " us").c_str());
      else std::fprintf(out, "  %9s", ((write ? "Wr " : "Rd ") + name + " us").c_str());
    }
  }
}

void print_run(std::FILE* out, const StationRun* run, bool writes, bool wide) {
  std::fprintf(out, wide ? "  %10s  %8s" : "  %9s  %8s", optional_fixed3(run ? run->offset_ms : std::nullopt).c_str(),
               optional_fixed3(run ? run->overlap_percent() : std::nullopt).c_str());
  for (const bool write : {false, true}) {
    if (write && !writes) break;
    const LatencyFigures* figures = latencies_of(run, write);
    for (const std::size_t i : latencies_shown(wide)) {
      std::fprintf(out, wide ? "  %12s" : "  %9s", figures ? significant3(figures->percentiles[i]).c_str() : "-");
    }
  }
}

// The total as the wide table shows it: as the statistics file holds it, and what was left out of it.
std::string shown_total(TestKind kind, const TestFigures& figures) {
  std::string total = total_text(figures.sum) + " " + std::string(throughput_unit(kind));
  if (figures.left_out > 0) total += " (" + std::to_string(figures.left_out) + " not finite, left out)";
  return total;
}

}  // namespace

TestCells test_cells(TestKind kind, const std::optional<TestFigures>& figures, const ByteUnit& unit, bool wide) {
  TestCells cells;
  if (!figures) return cells;
  cells.stations = std::to_string(figures->count);
  if (wide) cells.total = shown_total(kind, *figures);
  else if (!std::isfinite(figures->sum)) cells.total = total_text(figures->sum);
  else cells.total = fixed3(per_station(kind, static_cast<double>(figures->sum), unit));
  if (has_byte_rate(kind) && std::isfinite(figures->sum)) {
    cells.bytes = fixed3(byte_rate(static_cast<double>(figures->sum), unit));
  }
  if (figures->iops) cells.iops = fixed3(*figures->iops);
  if (const std::optional<Spread>& spread = figures->spread) {
    cells.min = fixed3(per_station(kind, spread->min, unit));
    cells.median = fixed3(per_station(kind, spread->median, unit));
    cells.max = fixed3(per_station(kind, spread->max, unit));
    if (spread->variation) cells.cv = fixed3(*spread->variation);
  }
  return cells;
}

namespace {

// Test, date to the minute, type, stations, total, unit, IOPS, median and CV
// take 95 columns; the comment the rest.
constexpr const char* narrow_test_line = "%4s  %-16s  %-5s  %8s  %10s  %-7s  %10s  %10s  %5s  %s\n";
constexpr std::size_t narrow_comment_room = table_width - 95;
constexpr const char* wide_test_line = "%4s  %-19s  %-14s  %8s  %22s  %10s  %10s  %10s  %10s  %10s  %6s  %s\n";

}  // namespace

std::string printable(std::string_view text) { return dos::controls_visible(text); }

std::string clipped(std::string_view text, std::size_t room) {
  std::string out = printable(text);
  if (out.size() <= room) return out;
  std::size_t cut = room < 3 ? 0 : room - 3;
  // Never inside a character of several bytes.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0u) == 0x80u) --cut;
  out.resize(cut);
  return out + "...";
}

namespace {

// Every stall and every station below the others, one a line.
void print_findings(std::FILE* out, const Timeline& timeline, std::string_view indent, bool wide) {
  for (const std::vector<TimelineRun>* runs : {&timeline.stalls, &timeline.below_others}) {
    for (const TimelineRun& run : *runs) {
      std::fprintf(out, "%s%s\n", std::string(indent).c_str(),
                   (wide ? printable(run.text) : clipped(run.text, table_width - indent.size())).c_str());
    }
  }
}

// What the stations moved and the findings, on one line where it fits; else the findings follow it.
void print_timeline(std::FILE* out, const Timeline& timeline, bool tasks, bool wide) {
  const std::string line = "Timeline: " + printable(timeline_line(timeline, tasks));
  if (wide || line.size() <= table_width) {
    std::fprintf(out, "%s\n", line.c_str());
    return;
  }
  std::fprintf(out, "Timeline: %s\n", printable(moved_text(timeline, tasks)).c_str());
  print_findings(out, timeline, "  ", wide);
}

}  // namespace

void PlainTable::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  const TestCells cells = test_cells(header.kind, figures, unit_, wide_);
  const std::string number = std::to_string(header.number);
  std::string date = printable(shown_date(header));
  if (wide_) {
    if (!headed_) {
      std::fprintf(out_, wide_test_line, "Test", "Date", "Type", "Stations", "Total", std::string(unit_.name).c_str(),
                   "IOPS", "Min", "Median", "Max", "CV", "Comment");
    }
    const std::optional<std::string>& type = header.values[test_type_field];
    std::fprintf(out_, wide_test_line, number.c_str(), date.c_str(), printable(type.value_or("?")).c_str(),
                 cells.stations.c_str(), cells.total.c_str(), cells.bytes.c_str(), cells.iops.c_str(),
                 cells.min.c_str(), cells.median.c_str(), cells.max.c_str(), cells.cv.c_str(),
                 printable(comment_of(header)).c_str());
  } else {
    date = header.date_iso.empty() ? clipped(shown_date(header), 16) : date.substr(0, 16);
    if (!headed_) {
      std::fprintf(out_, narrow_test_line, "Test", "Date", "Type", "Stations", "Total", "Unit", "IOPS", "Median", "CV",
                   "Comment");
    }
    std::fprintf(out_, narrow_test_line, number.c_str(), date.c_str(), std::string(kind_name(header.kind)).c_str(),
                 cells.stations.c_str(), cells.total.c_str(), std::string(unit_name(header.kind, unit_)).c_str(),
                 cells.iops.c_str(), cells.median.c_str(), cells.cv.c_str(),
                 clipped(comment_of(header), narrow_comment_room).c_str());
    if (figures && figures->left_out > 0) {
      notes_.push_back("Test " + number + ": " + std::to_string(figures->left_out) +
                       (figures->left_out == 1 ? " throughput is" : " throughputs are") +
                       " not finite and left out of the total");
    }
  }
  if (const SectionSeries* series = series_ != nullptr ? series_->at_line(header.line) : nullptr) {
    print_findings(out_, timeline_of(*series, header.kind == TestKind::cpu), "      ", wide_);
  }
  headed_ = true;
}

void PlainTable::finish() {
  for (const std::string& note : notes_) std::fprintf(out_, "%s\n", note.c_str());
}

void print_stations(std::FILE* out, const ChosenTest& test, const ByteUnit& unit, const SectionRuns* runs, bool wide,
                    const SectionSeries* series) {
  const TestKind kind = test.header.kind;
  const bool bytes = has_byte_rate(kind);
  const bool io = kind == TestKind::io;
  const std::string title = "Stations of test " + std::to_string(test.header.number) + ": " +
                            printable(type_of(test.header)) + ", " + printable(shown_date(test.header)) + ", \"";
  const std::string comment = wide ? printable(comment_of(test.header))
                                   : clipped(comment_of(test.header), table_width - std::min(table_width, title.size() + 1));
  std::fprintf(out, "\n%s%s\"\n", title.c_str(), comment.c_str());
  if (wide) {
    std::fprintf(out, "%-8s  %22s", "Station", "Throughput");
    if (bytes) std::fprintf(out, "  %12s", std::string(unit.name).c_str());
    if (io) std::fprintf(out, "  %12s", "IOPS");
  } else {
    std::fprintf(out, "%-8s  %10s", "Station", std::string(unit_name(kind, unit)).c_str());
    if (io) std::fprintf(out, "  %10s", "IOPS");
  }
  const bool writes = runs != nullptr && any_writes(*runs);
  if (runs != nullptr) print_run_heads(out, writes, wide);
  std::fputc('\n', out);
  for (const StationValue& station : test.stations) {
    std::string value = "?", converted = "-", iops = "-";
    if (station.throughput) {
      const bool finite = std::isfinite(*station.throughput);
      if (wide) {
        value = printable(station.text) + " " + std::string(throughput_unit(kind));
        if (!finite) value += " (not finite, left out)";
      } else {
        value = !finite ? "not finite" : bytes ? fixed3(byte_rate(*station.throughput, unit)) : printable(station.text);
      }
      if (finite && bytes) converted = fixed3(byte_rate(*station.throughput, unit));
    }
    if (station.iops) iops = fixed3(*station.iops);
    if (wide) {
      std::fprintf(out, "%-8s  %22s", printable(station.station).c_str(), value.c_str());
      if (bytes) std::fprintf(out, "  %12s", converted.c_str());
      if (io) std::fprintf(out, "  %12s", iops.c_str());
    } else {
      std::fprintf(out, "%-8s  %10s", printable(station.station).c_str(), value.c_str());
      if (io) std::fprintf(out, "  %10s", iops.c_str());
    }
    if (runs != nullptr) print_run(out, runs->station(station.station), writes, wide);
    std::fputc('\n', out);
  }
  if (runs != nullptr) {
    std::vector<std::string> ids;
    for (const StationValue& station : test.stations) ids.push_back(station.station);
    const std::string_view head = "Runs: ";
    if (const std::string line = runs->summary(ids, test.header, wide ? 0 : table_width - head.size()); !line.empty()) {
      std::fprintf(out, "%s%s\n", std::string(head).c_str(), printable(line).c_str());
    }
    // Their figures are the cache's as much as the file server's.
    std::string cached;
    for (const StationRun& run : runs->stations) {
      if (run.record.through_cache.value_or(false)) cached += " " + printable(run.record.station);
    }
    if (!cached.empty()) {
      const std::string line = "Measured through the station's file cache:" + cached;
      std::fprintf(out, "%s\n", (wide ? line : clipped(line, table_width)).c_str());
    }
  }
  if (series != nullptr) print_timeline(out, timeline_of(*series, kind == TestKind::cpu), kind == TestKind::cpu, wide);
  if (!test.figures || !test.figures->spread) return;
  const Spread& spread = *test.figures->spread;
  std::fprintf(out, "Per station (%zu with a number): min %s, median %s, max %s %s; coefficient of variation %s\n",
               spread.stations, fixed3(per_station(kind, spread.min, unit)).c_str(),
               fixed3(per_station(kind, spread.median, unit)).c_str(),
               fixed3(per_station(kind, spread.max, unit)).c_str(), std::string(unit_name(kind, unit)).c_str(),
               spread.variation ? fixed3(*spread.variation).c_str() : "-");
}

}  // namespace report
