#pragma once
// The short table on standard output: one line per test, and on request the
// stations of one test. It fits a terminal of 120 columns; the wide form
// gives every figure, each in a column of its own.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report/export_sink.h"
#include "report/run_sections.h"
#include "report/section_summary.h"
#include "report/series_sections.h"
#include "report/units.h"

namespace report {

inline constexpr std::size_t table_width = 120;

// The cells of one test in its table line, "-" for none: the total in the
// table's unit, or wide as the statistics file holds it with what it left out.
struct TestCells {
  std::string stations = "-", total = "-", bytes = "-", iops = "-", min = "-", median = "-", max = "-", cv = "-";
};
TestCells test_cells(TestKind kind, const std::optional<TestFigures>& figures, const ByteUnit& unit, bool wide);

// With the tests' series, a test's stalls and stations below the others
// follow its line, one a line.
class PlainTable : public ExportSink {
 public:
  PlainTable(std::FILE* out, const ByteUnit& unit, bool wide, const SeriesSections* series = nullptr)
      : out_(out), unit_(unit), wide_(wide), series_(series) {}
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  // What the table's cells had no room for: the totals that left numbers out.
  void finish();

 private:
  std::FILE* out_;
  const ByteUnit& unit_;
  bool wide_;
  const SeriesSections* series_;
  bool headed_ = false;
  std::vector<std::string> notes_;
};

// With the test's runs, each station's start offset, overlap and latencies
// follow its throughput, and a line says how the stations ran together; with
// its series, a line what they moved exactly, then its stalls and any station
// below the others.
void print_stations(std::FILE* out, const ChosenTest& test, const ByteUnit& unit, const SectionRuns* runs, bool wide,
                    const SectionSeries* series = nullptr);

// Text from the file may hold control characters; a terminal must not take them as commands.
std::string printable(std::string_view text);
// Printable, and shortened with "..." to at most this many bytes.
std::string clipped(std::string_view text, std::size_t room);

}  // namespace report
