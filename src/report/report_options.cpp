#include "report/report_options.h"

#include <charconv>

namespace report {

std::optional<ReportOptions> parse_report_options(std::span<const std::string_view> args, std::string& error) {
  ReportOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return options;
    }
    std::string* output = arg == "--csv"    ? &options.csv
                          : arg == "--json" ? &options.json
                          : arg == "--png"  ? &options.png
                                            : nullptr;
    if (output != nullptr || arg == "--test") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      const std::string_view value = args[++i];
      if (output != nullptr) {
        *output = std::string(value);
        continue;
      }
      const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), options.test);
      if (fault != std::errc{} || end != value.data() + value.size() || options.test < 1) {
        error = "--test takes a test number from 1, not \"" + std::string(value) + "\"";
        return std::nullopt;
      }
    } else if (arg.starts_with("-") && arg != "-") {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    } else if (options.raw.empty()) {
      options.raw = std::string(arg);
    } else {
      error = "one raw data file only";
      return std::nullopt;
    }
  }
  if (options.raw.empty()) {
    error = "no raw data file given";
    return std::nullopt;
  }
  return options;
}

}  // namespace report
