/*
 * Turns the words of the command line into a ReportOptions, or into one message saying why they
 * cannot be followed. parse_report_options runs getopt_long over its own copy of the words, checks
 * values as they come, takes the word left over as the raw data file, and last has consistent()
 * judge the options against each other. No file is opened here, so whether a test number exists is
 * left to run_report. getopt_long keeps its place in global variables: two parses must not run at
 * once.
 */
#include "report/report_options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace report {
namespace {

// Long options count from 1000, above the character codes getopt_long returns for letters, ':' and
// '?', so they cannot clash in the switch. help and version take their letters' codes, so -h and
// --help reach the same case.
enum Option : int {
  csv = 1000, json, png, chart, html, timeline, test, compare, binary, wide, scaling, tests, help = 'h', version = 'V'
};

// The null flag pointer makes getopt_long return the last member. The all-null entry ends the
// table, as no length is passed; a new option needs an enumerator, a case and a larger array size.
constexpr std::array<option, 15> long_options = {{
    {"csv", required_argument, nullptr, Option::csv},
    {"json", required_argument, nullptr, Option::json},
    {"png", required_argument, nullptr, Option::png},
    {"chart", required_argument, nullptr, Option::chart},
    {"html", required_argument, nullptr, Option::html},
    {"timeline", required_argument, nullptr, Option::timeline},
    {"test", required_argument, nullptr, Option::test},
    {"compare", required_argument, nullptr, Option::compare},
    {"binary", no_argument, nullptr, Option::binary},
    {"wide", no_argument, nullptr, Option::wide},
    {"scaling", no_argument, nullptr, Option::scaling},
    {"tests", required_argument, nullptr, Option::tests},
    {"help", no_argument, nullptr, Option::help},
    {"version", no_argument, nullptr, Option::version},
    {nullptr, 0, nullptr, 0},
}};

std::optional<int> test_number(std::string_view text) {
  int number = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "12x" stops before its end, "-3" is below 1, and
  // 99999999999 overflows int and sets fault.
  if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || number < 1) return std::nullopt;
  return number;
}

bool take_test(std::string_view option, std::string_view text, int& number, std::string& error) {
  const std::optional<int> parsed = test_number(text);
  if (!parsed) {
    error = std::string(option) + " takes a test number from 1, not \"" + std::string(text) + "\"";
    return false;
  }
  number = *parsed;
  return true;
}

// "3-9", "4" or a list of them, "1,3-5", each range from its lower number.
std::optional<TestSelection> test_selection(std::string_view text) {
  TestSelection tests;
  // start may equal the size, so an empty text or a trailing comma still yields an empty item,
  // which test_number refuses. "1,3-5" gives "1" and "3-5"; start then becomes 6, past the size of
  // 5.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = test_number(item.substr(0, dash));
    // "4" becomes the range 4 to 4; "3-" and "-3" leave one side empty and are refused.
    const std::optional<int> last = dash == std::string_view::npos ? first : test_number(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    tests.push_back({*first, *last});
    start = comma + 1;
  }
  return tests;
}

std::string name_of(int value) {
  for (const option& o : long_options) {
    if (o.name != nullptr && o.val == value) return std::string("--").append(o.name);
  }
  return std::string("-").append(1, static_cast<char>(value));
}

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for a negative char, hence the unsigned parameter.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "--csv - and --json -" where two outputs name standard output; empty where none do.
std::string two_on_standard_output(const ReportOptions& options) {
  std::vector<std::string> named;
  for (const auto& [option, path] : {std::pair{"--csv", &options.csv}, {"--json", &options.json},
                                     {"--html", &options.html}, {"--timeline", &options.timeline}}) {
    if (*path == "-") named.push_back(std::string(option) + " -");
  }
  return named.size() < 2 ? std::string() : named[0] + " and " + named[1];
}

// "--html" or "--timeline" where one is asked for: outputs neither compared nor scaled.
std::string unscaled_output(const ReportOptions& options) {
  if (!options.html.empty()) return "--html";
  return options.timeline.empty() ? std::string() : "--timeline";
}

// What no single option can tell: outputs that cannot go together.
bool consistent(const ReportOptions& options, std::string& error) {
  // The first rule broken gives the message; error stays untouched when none is.
  if (options.raw.empty()) error = "no raw data file given";
  else if (const std::string taken = two_on_standard_output(options); !taken.empty()) {
    error = taken + " would both write to standard output";
  } else if (options.compare && options.test != 0) error = "--test and --compare cannot be given together";
  else if (options.scaling && options.compare) error = "--scaling and --compare cannot be given together";
  else if (options.scaling && options.test != 0) error = "--test and --scaling cannot be given together";
  else if (!options.tests.empty() && !options.scaling) error = "--tests names the tests of --scaling, which is not given";
  // Every output of --compare and --scaling compares or scales: a timeline and a page have no such form.
  else if (const std::string option = unscaled_output(options); !option.empty() && (options.compare || options.scaling)) {
    error = option + (options.compare ? " and --compare" : " and --scaling") + " cannot be given together";
  } else if (options.raw == "-" && !options.timeline.empty()) error = "--timeline reads RAW.series: name RAW, not -";
  else return true;
  return false;
}

}  // namespace

bool selected(const TestSelection& tests, int number) {
  // Both ends count. An empty selection matches nothing here, so a caller that takes empty as
  // everything must test for that first.
  return std::any_of(tests.begin(), tests.end(),
                     [number](const TestRange& range) { return range.first <= number && number <= range.last; });
}

std::optional<ChartFormat> chart_format_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a directory: "out.d/chart" has no
  // extension.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return std::nullopt;
  const std::string extension = lower(name.substr(dot + 1));
  if (extension == "png") return ChartFormat::png;
  if (extension == "svg") return ChartFormat::svg;
  if (extension == "pdf") return ChartFormat::pdf;
  return std::nullopt;
}

std::optional<ReportOptions> parse_report_options(std::span<const std::string_view> args, std::string& error) {
  // getopt_long wants a program name first and writable, null-terminated words. words must not
  // grow once argv points into its strings.
  std::vector<std::string> words = {"tessaron-report"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  ReportOptions options;
  opterr = 0;
  optind = 0;  // a full new scan
  for (;;) {
    // The leading ':' makes a missing value come back as ':' instead of '?'. Words that are no
    // options are moved behind the options as the scan goes on.
    const int c = getopt_long(argc, argv.data(), ":hV", long_options.data(), nullptr);
    if (c == -1) break;
    const std::string_view value = optarg != nullptr ? optarg : "";
    const std::string name = name_of(c);
    switch (c) {
      case Option::csv: options.csv = value; break;
      case Option::json: options.json = value; break;
      case Option::png: options.png = value; break;
      case Option::html: options.html = value; break;
      case Option::timeline: options.timeline = value; break;
      case Option::chart: {
        const std::optional<ChartFormat> format = chart_format_of(value);
        if (!format) {
          error = "--chart takes a name ending in .png, .svg or .pdf, not \"" + std::string(value) + "\"";
          return std::nullopt;
        }
        options.chart = value;
        options.chart_format = *format;
        break;
      }
      case Option::test:
        if (!take_test("--test", value, options.test, error)) return std::nullopt;
        break;
      case Option::compare: {
        std::pair<int, int> tests;
        if (!take_test("--compare", value, tests.first, error)) return std::nullopt;
        if (optind >= argc) {
          error = "--compare needs two test numbers";
          return std::nullopt;
        }
        // getopt_long hands over one value only. For "--compare 3 5" optind stands at "5";
        // stepping over it keeps it from being taken as the raw data file.
        if (!take_test("--compare", argv[static_cast<std::size_t>(optind++)], tests.second, error)) return std::nullopt;
        options.compare = tests;
        break;
      }
      case Option::binary: options.binary = true; break;
      case Option::wide: options.wide = true; break;
      case Option::scaling: options.scaling = true; break;
      case Option::tests: {
        std::optional<TestSelection> tests = test_selection(value);
        if (!tests) {
          error = "--tests takes test numbers from 1 and ranges of them, as 3-9 or 1,4-6, not \"" + std::string(value) + "\"";
          return std::nullopt;
        }
        // Repeated --tests add up, while a repeated --csv or --test keeps the last value.
        options.tests.insert(options.tests.end(), tests->begin(), tests->end());
        break;
      }
      // Returns before consistent(), so --help and --version need no raw data file.
      case Option::help: options.help = true; return options;
      case Option::version: options.version = true; return options;
      case ':': error = name_of(optopt) + " needs a value"; return std::nullopt;
      default: {
        // An unknown long option has already been stepped over, so it lies just before optind;
        // "--foo=1" is told as "--foo".
        std::string_view word = argv[static_cast<std::size_t>(optind - 1)];
        if (optopt != 0) error = "unknown option -" + std::string(1, static_cast<char>(optopt));
        else error = "unknown option " + std::string(word.substr(0, word.find('=')));
        return std::nullopt;
      }
    }
    // "--csv=" would otherwise pass for an output not asked for, since an empty path means that.
    if (value.empty() && optarg != nullptr) {
      error = name + " needs a value";
      return std::nullopt;
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (!options.raw.empty()) {
      error = "one raw data file only";
      return std::nullopt;
    }
    options.raw = argv[static_cast<std::size_t>(i)];
  }
  // Checked only now, so the order of the options does not matter.
  if (!consistent(options, error)) return std::nullopt;
  return options;
}

}  // namespace report
