/*
 * Groups neighbouring tests with equal settings into sweeps and works out how their totals grow
 * with the number of stations. While the raw file is read, section(), record() and section_end()
 * are called in that order for a test: the first empties current_, the second adds throughputs to
 * it, and the third stores them with the header and figures in read_. sweeps() then works on read_
 * alone, without changing it, and takes latencies from the runs by each header's marker line. The
 * text helpers at the end name a finished sweep.
 */
#include "report/scaling.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "report/comparison.h"
#include "report/section_summary.h"

namespace report {
namespace {

// Tests of one sweep: the same type and every setting the same; the date differs from test to test.
bool same_settings(const SectionHeader& a, const SectionHeader& b) { return a.kind == b.kind && a.values == b.values; }

// The p99 of every station's operations of these tests, of one kind, merged.
std::optional<double> merged_p99_us(const std::vector<const SectionHeader*>& headers, const RunSections* runs,
                                    bool writes) {
  if (runs == nullptr) return std::nullopt;
  // The histograms are merged before the percentile is taken, because a p99 over all operations
  // can't be had by averaging the stations' own p99 values.
  LatencyHistogram merged;
  for (const SectionHeader* header : headers) {
    const SectionRuns* section = runs->at_line(header->line);
    if (section == nullptr) continue;
    for (const StationRun& run : section->stations) {
      if (const std::optional<LatencyHistogram>& histogram = writes ? run.record.writes : run.record.reads) {
        merged.merge(*histogram);
      }
    }
  }
  if (merged.count() == 0) return std::nullopt;
  return static_cast<double>(merged.percentile_ns(0.99)) / 1e3;
}

}  // namespace

SweepUnit sweep_unit(TestKind kind, const ByteUnit& unit) {
  // Stores the rate of one record unit as a factor, so that sweeps() can convert sums and single
  // values by multiplication.
  if (has_byte_rate(kind)) return {std::string(unit.name), byte_rate(1.0, unit)};
  return {std::string(throughput_unit(kind)), 1.0};
}

void ScalingReader::section(const SectionHeader&) { current_.clear(); }

void ScalingReader::record(const SectionHeader& header, const StationRecord& record) {
  if (!tests_.empty() && !selected(tests_, header.number)) return;
  // Missing and non-finite throughputs are skipped, so a test may hold fewer values here than its
  // figures count records.
  if (const std::optional<RecordNumber>& number = record.fields[throughput]; number && number->finite()) {
    current_.push_back(number->value);
  }
}

void ScalingReader::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  // The same filter as in record(): a test that was not named leaves no entry in read_.
  if (!tests_.empty() && !selected(tests_, header.number)) return;
  read_.push_back({header, figures, std::move(current_)});
  // A moved-from vector has no specified content, so it is emptied explicitly.
  current_.clear();
}

std::vector<Sweep> ScalingReader::sweeps(const RunSections* runs, const ByteUnit& unit) const {
  std::vector<Sweep> sweeps;
  for (std::size_t start = 0; start < read_.size();) {
    // Each test is compared with the first of its block. Only stored tests are seen, so named
    // tests can be neighbours here even if others lie between them in the file.
    std::size_t end = start + 1;
    while (end < read_.size() && same_settings(read_[end].header, read_[start].header)) ++end;
    Sweep sweep;
    sweep.header = read_[start].header;
    sweep.unit = sweep_unit(sweep.header.kind, unit);
    // The tests of each number of stations; one without records or whose total is no number has no point.
    std::map<int, std::vector<const Test*>> by_stations;
    for (std::size_t i = start; i < end; ++i) {
      const Test& test = read_[i];
      // Added before the check on the figures, so the sweep also lists tests that give no point.
      sweep.tests.push_back(test.header.number);
      if (test.figures && test.figures->count > 0 && std::isfinite(test.figures->sum)) {
        by_stations[test.figures->count].push_back(&test);
      }
    }
    // Has to be set before the continue below, or a block that is passed over would be read again
    // without end.
    start = end;
    // A block without any point is dropped even when its tests were named, so points.front()
    // further down always exists.
    if (by_stations.empty() || (tests_.empty() && by_stations.size() < 2)) continue;
    // The map iterates by ascending key, which puts the points in order of fewest stations first.
    for (const auto& [stations, tests] : by_stations) {
      ScalingPoint point;
      point.stations = stations;
      std::vector<double> values;
      std::vector<const SectionHeader*> headers;
      for (const Test* test : tests) {
        point.tests.push_back(test->header.number);
        headers.push_back(&test->header);
        point.total += static_cast<double>(test->figures->sum) * sweep.unit.per_record_unit;
        for (const double value : test->throughputs) values.push_back(value * sweep.unit.per_record_unit);
      }
      // Two tests with totals of 180 and 220 at the same number of stations give 200. The list is
      // never empty, as an entry is made only when a test is added to it.
      point.total /= static_cast<double>(tests.size());
      point.per_station = spread_of(values);
      point.read_p99_us = merged_p99_us(headers, runs, false);
      point.write_p99_us = merged_p99_us(headers, runs, true);
      sweep.points.push_back(std::move(point));
    }
    const ScalingPoint& first = sweep.points.front();
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
      ScalingPoint& point = sweep.points[i];
      // If 2 stations reach 200, the ideal for 4 is 200 / 2 * 4 = 400, and a total of 300 is 75 %
      // efficient. The first point is measured against itself.
      const double ideal = first.total / first.stations * point.stations;
      if (ideal > 0.0) point.efficiency_percent = point.total / ideal * 100.0;
      if (i == 0) continue;
      point.gain_percent = change_percent(sweep.points[i - 1].total, point.total);
      // Only the first weak step counts, and a falling total is one too. Totals of 100, 180 and
      // 190 gain 80 % and about 5.6 %, so the saturation is index 1, the point before the weak
      // step.
      if (!sweep.saturation && point.gain_percent && *point.gain_percent < saturation_gain_percent) {
        sweep.saturation = i - 1;
      }
    }
    // Numbers are given to kept sweeps only, so blocks passed over leave no gaps.
    sweep.number = static_cast<int>(sweeps.size()) + 1;
    sweeps.push_back(std::move(sweep));
  }
  return sweeps;
}

std::string test_list(const std::vector<int>& tests) {
  std::string text;
  for (std::size_t i = 0; i < tests.size();) {
    std::size_t j = i;
    while (j + 1 < tests.size() && tests[j + 1] == tests[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(tests[i]);
    // Two numbers in a row stay a pair, three or more become a range: 2, 3, 5, 6, 7 gives "2, 3,
    // 5-7".
    if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(tests[j]);
    i = j + 1;
  }
  return text;
}

std::string sweep_title(const Sweep& sweep) {
  std::string title = "Sweep " + std::to_string(sweep.number) + ": test" + (sweep.tests.size() == 1 ? " " : "s ") +
                      test_list(sweep.tests) + ", " + type_of(sweep.header);
  if (const std::string comment = comment_of(sweep.header); !comment.empty()) title += ", \"" + comment + "\"";
  return title;
}

}  // namespace report
