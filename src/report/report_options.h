#pragma once
// The command line of tessaron-report.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

enum class ChartFormat { png, svg, pdf };

// Tests named by number: "3-9", "4", "1,3-5".
struct TestRange {
  int first = 0;
  int last = 0;
};
using TestSelection = std::vector<TestRange>;
bool selected(const TestSelection& tests, int number);

struct ReportOptions {
  std::string raw;   // "-": standard input
  std::string csv;   // an output left empty is not written; "-" for CSV and JSON: standard output
  std::string json;
  std::string png;
  std::string chart;
  ChartFormat chart_format = ChartFormat::png;
  std::string html;      // one page of every output; "-": standard output
  std::string timeline;  // CSV, or JSON by its extension; "-": CSV on standard output
  int test = 0;      // the test whose stations are shown; 0: the last with records
  std::optional<std::pair<int, int>> compare;
  bool binary = false;
  bool wide = false;  // the table with every figure, wider than 120 columns
  bool scaling = false;  // how the total grows with the stations, sweep by sweep
  TestSelection tests;   // the tests a scaling takes; empty: every sweep of the file
  bool help = false;
  bool version = false;
};

// The options, or empty with the reason in error.
std::optional<ReportOptions> parse_report_options(std::span<const std::string_view> args, std::string& error);

// The chart's format by the extension of its name, any case.
std::optional<ChartFormat> chart_format_of(std::string_view name);

}  // namespace report
