#pragma once
// The command line of tessaron-report.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace report {

enum class ChartFormat { png, svg, pdf };

struct ReportOptions {
  std::string raw;   // "-": standard input
  std::string csv;   // an output left empty is not written; "-" for CSV and JSON: standard output
  std::string json;
  std::string png;
  std::string chart;
  ChartFormat chart_format = ChartFormat::png;
  std::string timeline;  // CSV, or JSON by its extension; "-": CSV on standard output
  int test = 0;      // the test whose stations are shown; 0: the last with records
  std::optional<std::pair<int, int>> compare;
  bool binary = false;
  bool help = false;
  bool version = false;
};

// The options, or empty with the reason in error.
std::optional<ReportOptions> parse_report_options(std::span<const std::string_view> args, std::string& error);

// The chart's format by the extension of its name, any case.
std::optional<ChartFormat> chart_format_of(std::string_view name);

}  // namespace report
