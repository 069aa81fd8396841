/*
 * Reads the arguments and either prints the help or the version or hands the options to
 * run_report(), whose result becomes the exit code. Arguments that cannot be parsed end with 2 and
 * the usage on stderr.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_help.h"
#include "report/report_options.h"
#include "report/report_run.h"
#include "station/version.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<report::ReportOptions> options = report::parse_report_options(args, error);
  if (!options) {
    // The usage is a string view, so its length is passed as the precision, which must be an int.
    std::fprintf(stderr, "tessaron-report: %s\n%.*s", error.c_str(), static_cast<int>(report::report_usage.size()),
                 report::report_usage.data());
    return 2;
  }
  if (options->help) {
    std::fwrite(report::report_help.data(), 1, report::report_help.size(), stdout);
    // Buffered output may fail only when it is flushed, so the flush decides the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options->version) {
    std::printf("tessaron-report (%s)\n", version_line);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return report::run_report(*options, stdout, stderr);
}
