#pragma once
// The page of --html: one self-contained file to hand on, read offline and
// printed. The table of the tests with the chart of their totals, the
// sweeps where the file has any, then each test: the settings of its
// header, its stations with their runs, how they ran together, what its
// series found and its chart. The charts are the drawings of --chart as SVG
// pictures, each in an <img> and so a document of its own: the ids Cairo
// gives every drawing never meet. Nothing on it comes from elsewhere, and
// its policy lets nothing load or run.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "report/export_sink.h"
#include "report/run_sections.h"
#include "report/scaling.h"
#include "report/section_summary.h"
#include "report/series_sections.h"
#include "report/units.h"

namespace report {

// Each test's part is made when the test ends, so only the page is kept.
class HtmlPage : public ExportSink {
 public:
  HtmlPage(std::string raw_name, const ByteUnit& unit, const RunSections* runs, const SeriesSections* series)
      : raw_name_(std::move(raw_name)), unit_(unit), runs_(runs), series_(series) {}
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;

  // The whole page, with the file's sweeps; false when a chart could not be drawn.
  bool write(std::FILE* out, const std::vector<Sweep>& sweeps) const;

 private:
  std::string raw_name_;
  const ByteUnit& unit_;
  const RunSections* runs_;
  const SeriesSections* series_;
  std::vector<TestSummary> tests_;
  std::vector<StationValue> current_;
  std::string rows_;   // of the table of tests
  std::string tests_part_;
  bool drawn_ = true;
};

}  // namespace report
