#pragma once
// The command line of tessaron-report.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace report {

struct ReportOptions {
  std::string raw;
  std::string csv;  // an output left empty is not written
  std::string json;
  std::string png;
  int test = 0;     // the test whose stations are shown; 0: the last with records
  bool help = false;
};

inline constexpr std::string_view report_usage =
    "usage: tessaron-report RAW [--csv FILE] [--json FILE] [--png FILE] [--test N]\n"
    "Exports a Tessaron raw data file. Without an output option, prints a table of its tests\n"
    "(and with --test N the stations of test N).\n";

// The options, or empty with the reason in error.
std::optional<ReportOptions> parse_report_options(std::span<const std::string_view> args, std::string& error);

}  // namespace report
