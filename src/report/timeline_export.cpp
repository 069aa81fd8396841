/*
 * Writes what each station moved over time, either as CSV rows or as one JSON document. A
 * TimelineExport starts the output in its constructor, adds a test at each section_end and ends it
 * in finish, so the calls must come in that order. Text gathers in text_, which put writes to the
 * stream and empties; the JsonFields objects append to that same string. append_timeline_json
 * shares append_facts with the export, so both give the same facts of a test.
 */
#include "report/timeline_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "report/csv_export.h"
#include "report/number_text.h"
#include "report/timeline.h"

namespace report {
namespace {

void append_count(std::string& out, uint64_t count) { out += std::to_string(count); }

// With stalls set, each run tells how many stations it covers and names a station only if it has
// one; otherwise the name is always written, and no count.
void append_runs(JsonFields& fields, std::string_view key, const std::vector<TimelineRun>& runs, bool stalls) {
  std::string& out = fields.key(key);
  out += '[';
  for (std::size_t i = 0; i < runs.size(); ++i) {
    out += i == 0 ? "{" : ", {";
    JsonFields run(out);
    if (stalls) append_integer(run.key("stations"), static_cast<long long>(runs[i].stations));
    if (!stalls || !runs[i].station.empty()) append_json_string(run.key("station"), runs[i].station);
    append_integer(run.key("from_s"), runs[i].from_s);
    append_integer(run.key("seconds"), runs[i].seconds);
    append_json_string(run.key("text"), runs[i].text);
    out += '}';
  }
  out += ']';
}

void append_totals(JsonFields& fields, uint64_t read, uint64_t written, uint64_t operations) {
  append_count(fields.key("read_bytes"), read);
  append_count(fields.key("written_bytes"), written);
  append_count(fields.key("operations"), operations);
}

// The facts of one test's timeline, after other keys of its object.
void append_facts(JsonFields& fields, const Timeline& timeline) {
  append_integer(fields.key("stations"), static_cast<long long>(timeline.stations.size()));
  append_totals(fields, timeline.read_bytes, timeline.written_bytes, timeline.operations);
  std::string& out = fields.key("by_station");
  out += '[';
  for (std::size_t i = 0; i < timeline.stations.size(); ++i) {
    const StationTotals& station = timeline.stations[i];
    out += i == 0 ? "{" : ", {";
    JsonFields inner(out);
    append_json_string(inner.key("station"), station.station);
    append_totals(inner, station.read_bytes, station.written_bytes, station.operations);
    out += '}';
  }
  out += ']';
  append_runs(fields, "stalls", timeline.stalls, true);
  append_runs(fields, "below_others", timeline.below_others, false);
}

std::optional<double> latency_us(const std::optional<int64_t>& ns) {
  if (!ns) return std::nullopt;
  return static_cast<double>(*ns) / 1e3;
}

// A bin's figures: its rate in the byte unit (none for tasks), operations per second, latencies.
struct BinFigures {
  std::optional<double> bytes_per_unit;
  double operations_per_s;
  std::optional<double> p50_us, p99_us;
};

// Reads and writes count together: 300,000,000 bytes read and 100,000,000 written in a bin of 2 s
// make 200 in a unit of 1e6 bytes. The bin's seconds are the divisor and must not be 0.
BinFigures figures_of(const SeriesBin& bin, bool tasks, const ByteUnit& unit) {
  const auto seconds = static_cast<double>(bin.place.seconds);
  BinFigures figures{};
  if (!tasks) figures.bytes_per_unit = static_cast<double>(bin.read_bytes + bin.written_bytes) / seconds / unit.bytes;
  figures.operations_per_s = static_cast<double>(bin.operations) / seconds;
  figures.p50_us = latency_us(bin.p50_ns);
  figures.p99_us = latency_us(bin.p99_ns);
  return figures;
}

// The comma is written even without a value, so an absent figure leaves an empty cell and the
// later columns keep their places.
void append_cell(std::string& row, const std::optional<double>& value) {
  row += ',';
  if (value) append_fixed3(row, *value);
}

// A latency, good to about 1 % as the histograms hold it.
void append_latency_cell(std::string& row, const std::optional<double>& value) {
  row += ',';
  if (value) append_significant3(row, *value);
}

}  // namespace

// Only what follows the last dot counts: "run.JSON" is JSON, while "run.json.csv" and a name
// without a dot are not.
bool timeline_is_json(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  // std::tolower is defined only for unsigned char values and EOF, so a char that may be negative
  // is taken as unsigned first.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "json";
}

void append_timeline_json(std::string& out, const SectionSeries* series, TestKind kind) {
  if (series == nullptr) {
    out += "null";
    return;
  }
  out += '{';
  JsonFields fields(out);
  append_facts(fields, timeline_of(*series, kind == TestKind::cpu));
  out += '}';
}

// unit and series are kept by reference and pointer, not copied, so both must outlive the export.
TimelineExport::TimelineExport(std::FILE* out, bool json, std::string_view raw_name, const ByteUnit& unit,
                               const SeriesSections* series)
    : out_(out), json_(json), unit_(unit), series_(series) {
  if (json_) {
    text_ = "{\n  \"file\": ";
    append_json_string(text_, raw_name);
    text_ += ",\n  \"version\": ";
    append_json_string(text_, report_version());
    text_ += ",\n  \"tests\": [";
  } else {
    // The names stand in the order in which section_end appends the cells, so a column added here
    // needs its cell there. The eighth is the unit's key, such as mb_per_s.
    text_ = "test,station,second,seconds,read_bytes,written_bytes,operations," + std::string(unit_.key) +
            ",operations_per_s,p50_us,p99_us\n";
  }
  put();
}

// fwrite_unlocked takes no lock on the stream, so no other thread may use out_ at the same time.
void TimelineExport::put() {
  fwrite_unlocked(text_.data(), 1, text_.size(), out_);
  text_.clear();
}

void TimelineExport::section_end(const SectionHeader& header, const std::optional<TestFigures>&) {
  const SectionSeries* series = series_ != nullptr ? series_->at_line(header.line) : nullptr;
  // A test without a series adds nothing to the output, and first_test_ stays as it was, so the
  // next test gets no stray comma.
  if (series == nullptr) return;
  const bool tasks = header.kind == TestKind::cpu;
  if (!json_) {
    for (const LoadSeries& station : series->stations) {
      for (const SeriesBin& bin : station.bins) {
        const BinFigures figures = figures_of(bin, tasks, unit_);
        text_ += std::to_string(header.number) + ',';
        append_csv_cell(text_, station.station);
        text_ += ',' + std::to_string(bin.place.second) + ',' + std::to_string(bin.place.seconds) + ',' +
                 std::to_string(bin.read_bytes) + ',' + std::to_string(bin.written_bytes) + ',' +
                 std::to_string(bin.operations);
        append_cell(text_, figures.bytes_per_unit);
        append_cell(text_, figures.operations_per_s);
        append_latency_cell(text_, figures.p50_us);
        append_latency_cell(text_, figures.p99_us);
        text_ += '\n';
      }
      // Written out after each station, so text_ need not hold a whole test.
      put();
    }
    return;
  }
  text_ += first_test_ ? "\n    {" : ",\n    {";
  first_test_ = false;
  JsonFields fields(text_);
  append_integer(fields.key("test"), header.number);
  append_json_string(fields.key("kind"), kind_name(header.kind));
  append_facts(fields, timeline_of(*series, tasks));
  // key returns text_ itself, so the rows below go straight into the open array. This must stay
  // the last key, as the array is closed only together with the test's object.
  fields.key("rows") += '[';
  bool first_row = true;
  for (const LoadSeries& station : series->stations) {
    for (const SeriesBin& bin : station.bins) {
      const BinFigures figures = figures_of(bin, tasks, unit_);
      text_ += first_row ? "\n      {" : ",\n      {";
      first_row = false;
      JsonFields row(text_);
      append_json_string(row.key("station"), station.station);
      append_integer(row.key("second"), bin.place.second);
      append_integer(row.key("seconds"), bin.place.seconds);
      append_totals(row, bin.read_bytes, bin.written_bytes, bin.operations);
      row.fixed3(unit_.key, figures.bytes_per_unit);
      row.fixed3("operations_per_s", figures.operations_per_s);
      row.significant3("p50_us", figures.p50_us);
      row.significant3("p99_us", figures.p99_us);
      text_ += '}';
    }
    put();
  }
  text_ += first_row ? "]}" : "\n    ]}";
  put();
}

void TimelineExport::finish() {
  // CSV needs no ending. JSON closes the tests array, which becomes "[]" when no test had a
  // series.
  if (json_) text_ += first_test_ ? "]\n}\n" : "\n  ]\n}\n";
  put();
}

}  // namespace report
