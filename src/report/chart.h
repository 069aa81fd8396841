#pragma once
// The charts of a raw data file: the total of every test, one panel per test
// type with its own axis and unit, and the stations of the chosen test with
// their median, with its runs their read and write latencies, and with its
// series its timeline; or two tests' stations as paired bars.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report/chart_picture.h"
#include "report/comparison.h"
#include "report/report_options.h"
#include "report/run_sections.h"
#include "report/scaling.h"
#include "report/section_summary.h"
#include "report/series_sections.h"
#include "report/units.h"

namespace report {

inline constexpr int chart_width = 1000;

ChartPicture summary_chart(const SectionSummary& summary, std::string_view raw_name, const ByteUnit& unit,
                           const RunSections* runs = nullptr, const SeriesSections* series = nullptr);
// The parts of the summary chart for a page that shows every test: the
// totals of every test, and one test's stations with its latencies and timeline.
ChartPicture totals_chart(const std::vector<TestSummary>& tests, std::string_view raw_name, const ByteUnit& unit);
ChartPicture test_chart(const ChosenTest& test, std::string_view raw_name, const ByteUnit& unit,
                        const RunSections* runs = nullptr, const SeriesSections* series = nullptr);
ChartPicture comparison_chart(const Comparison& comparison, std::string_view raw_name, const ByteUnit& unit);
// A panel for each sweep: its total against the stations.
ChartPicture scaling_chart(const std::vector<Sweep>& sweeps, std::string_view raw_name);

// Draws the picture into the stream; false when Cairo or the stream failed.
bool write_chart(const ChartPicture& picture, ChartFormat format, std::FILE* out);
// The same into memory, as a page holds it; empty when Cairo failed.
std::string chart_bytes(const ChartPicture& picture, ChartFormat format);

}  // namespace report
