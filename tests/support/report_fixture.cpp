/*
 * Builds raw data text for the report tool, runs the tool inside the test process and checks the
 * files it leaves. The tool's output goes to memory streams, and a failed expectation is recorded
 * in the running test without stopping it. JSON is judged by a real parser in a python3 child.
 */
#include "support/report_fixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "report/report_options.h"
#include "station/load_series.h"
#include "report/report_run.h"

namespace {

// A stream into memory; its text is whole once the stream is closed.
struct MemoryStream {
  // buffer and size are declared before stream, so their own initializers have run by the time
  // open_memstream takes their addresses.
  MemoryStream() : stream(open_memstream(&buffer, &size)) {}
  ~MemoryStream() { std::free(buffer); }
  // fclose flushes and brings buffer and size to their last values, so it must come before the
  // string is built. Call it exactly once: the destructor frees only the buffer.
  std::string close() {
    std::fclose(stream);
    return std::string(buffer, size);
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream;
};

}  // namespace

ReportRun ReportFixture::report(const std::vector<std::string>& args) const {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::string error;
  const auto options = report::parse_report_options(views, error);
  EXPECT_TRUE(options) << error;
  // EXPECT_TRUE does not leave the function, so options that did not parse return here, with code
  // 2 and the parser's message as err.
  if (!options) return {2, "", error};
  MemoryStream out, err;
  ReportRun run;
  run.code = report::run_report(*options, out.stream, err.stream);
  run.out = out.close();
  run.err = err.close();
  return run;
}

std::string ReportFixture::stored(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "report" / name, std::ios::binary);
  EXPECT_TRUE(in) << "no stored file " << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReportFixture::json_problem(const std::string& name) const {
  // Python's json takes NaN and Infinity by default; it hands them to parse_constant, which raises
  // here. 2>&1 brings the traceback into the pipe, where it becomes the complaint.
  const std::string command =
      "python3 -c 'import json, sys\n"
      "def refuse(c): raise ValueError(\"not JSON: \" + c)\n"
      "json.load(open(sys.argv[1], encoding=\"utf-8\"), parse_constant=refuse)' " +
      lan->file(name) + " 2>&1";
  std::FILE* python = ::popen(command.c_str(), "r");
  std::string said;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), python) != nullptr) said += chunk.data();
  const int status = ::pclose(python);
  // A failure that printed nothing still gives a text, so that an empty result means only success.
  return status == 0 ? "" : said.empty() ? "python3 failed" : said;
}

void ReportFixture::expect_json_holds(const std::string& name, const std::vector<std::string>& parts) const {
  EXPECT_EQ(json_problem(name), "");
  const std::string json = bytes_of(name);
  for (const std::string& part : parts) EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
}

std::string ReportFixture::header(const std::string& test_type, const std::string& comment) {
  std::string text = "@@@\r\nMon Dec 21 01:46:02 1992\r\n";
  for (const char* line :
       {"User Name  :\t U ", "LAN Tested :\t L ", "Test File  :\t 512 kb", "IO Blocks  :\t 1 b", "Do Writes  :\t Y ",
        "Sequential :\t Y ", "R/W Ratio  :\t 1 ", "NT Blocks  :\t 4096 b", "Test Length:\t 1 minutes",
        "Variance   :\t 20 seconds", "Blank Int. :\t 20 minutes", "Common Path:\t . ", "Data File  :\t raw.dat ",
        "Batch File :\t batch.dat ", "Stats File :\t stat.dat "}) {
    text += std::string(line) + "\r\n";
  }
  return text + "Comment    :\t " + comment + " \r\nTest Type  :\t " + test_type + "\r\n@@@\r\n";
}

std::string ReportFixture::series_lines(const std::string& station, const std::vector<uint64_t>& per_second,
                                        bool tasks, int64_t end_ms) {
  LoadSeries series;
  series.station = station;
  series.instant_ns = 1'798'212'243'000'000'000;
  series.origin_ns = series.instant_ns;
  series.from_instant = true;
  series.start_ns = 200'000;
  series.end_ns = end_ms > 0 ? end_ms * 1'000'000 : static_cast<int64_t>(per_second.size()) * 1'000'000'000;
  for (std::size_t s = 0; s < per_second.size(); ++s) {
    SeriesBin& bin = series.bins.emplace_back();
    bin.place = series_bin_of(static_cast<int64_t>(s));
    if (tasks) {
      bin.operations = per_second[s];
      continue;
    }
    bin.read_bytes = per_second[s];
    // Bytes become operations of 4096, rounded down: 8192 bytes give 2 operations and the
    // percentiles, 4000 bytes give 0 and leave the percentiles unset.
    bin.operations = per_second[s] / 4096;
    if (bin.operations > 0) bin.p50_ns = 100'000, bin.p99_ns = 400'000;
  }
  std::string lines;
  // Each line feed of the series text becomes CR LF, to match the line ends of the header block.
  for (const char c : series_text(series)) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return lines;
}
