#pragma once
// The short table on standard output: one line per test, and on request the
// stations of one test.

#include <cstdio>
#include <string>
#include <string_view>

#include "report/export_sink.h"
#include "report/run_sections.h"
#include "report/section_summary.h"
#include "report/series_sections.h"
#include "report/units.h"

namespace report {

// With the tests' series, a test's stalls and stations below the others
// follow its line, one a line.
class PlainTable : public ExportSink {
 public:
  PlainTable(std::FILE* out, const ByteUnit& unit, const SeriesSections* series = nullptr)
      : out_(out), unit_(unit), series_(series) {}
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;

 private:
  std::FILE* out_;
  const ByteUnit& unit_;
  const SeriesSections* series_;
  bool headed_ = false;
};

// With the test's runs, each station's start offset, overlap and latencies
// follow its throughput, and a line says how the stations ran together; with
// its series, a line what they moved exactly, its stalls and any station
// below the others.
void print_stations(std::FILE* out, const ChosenTest& test, const ByteUnit& unit, const SectionRuns* runs = nullptr,
                    const SectionSeries* series = nullptr);

// Text from the file may hold control characters; a terminal must not take them as commands.
std::string printable(std::string_view text);
// The total as the table shows it: its unit, and what was left out of it.
std::string shown_total(TestKind kind, const TestFigures& figures);

}  // namespace report
