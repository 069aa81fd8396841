/*
 * Tests how recorded station runs from raw.dat.runs are merged into the report on raw.dat. The
 * helpers build the runs file as text: a section line ties the lines after it to one test by the
 * byte offset and date of that test's header, and each run line gives one station's run. The
 * fixture puts the stored three-test raw file in place and finds its header offsets, then a test
 * body writes its runs file and calls report. Exit code, standard error, table, CSV and JSON are
 * compared with stored outputs or with figures worked out from the runs' millisecond arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "station/run_record.h"
#include "support/report_fixture.h"

namespace {

constexpr int64_t ms = 1'000'000;
// In seconds, 1,798,212,243 after the Unix epoch: 2026-12-25 15:24:03 UTC, which the first test
// expects as 20:54:03 at +05:30.
constexpr int64_t instant = 1'798'212'243'000'000'000;
// Sections are matched by offset and date together, so this has to be the date in the headers of
// three_types.dat.
const std::string date = "Mon Dec 21 01:46:02 1992";

// The byte offsets of the headers of a raw data file: every other marker.
std::vector<std::size_t> header_offsets(const std::string& raw) {
  std::vector<std::size_t> markers;
  // The step of 5 is the length of the marker with its line end, so the search goes on right after
  // the one just found.
  for (std::size_t at = 0; (at = raw.find("@@@\r\n", at)) != std::string::npos; at += 5) {
    // Only a marker at the start of a line counts; testing at == 0 first keeps raw[at - 1] inside
    // the string.
    if (at == 0 || raw[at - 1] == '\n') markers.push_back(at);
  }
  std::vector<std::size_t> headers;
  // One marker opens a header and the next closes it, so markers 0, 2 and 4 are the starts of
  // tests 1, 2 and 3.
  for (std::size_t i = 0; i < markers.size(); i += 2) headers.push_back(markers[i]);
  return headers;
}

std::string section_line(std::size_t offset) { return "@@@\t" + std::to_string(offset) + "\t" + date + "\r\n"; }

// A run from start_ms to end_ms after the instant, its clock within 0.4 ms; reads of 448.512 us (449.536 as their bucket shows them), one in ten of 1998.848 us.
std::string run_line(const std::string& id, int64_t start_ms, int64_t end_ms, bool writes = false,
                     std::optional<bool> through_cache = std::nullopt) {
  RunRecord run;
  run.through_cache = through_cache;
  run.station = id;
  run.instant_ns = instant;
  run.offset_ns = start_ms * ms;
  // The same start is given twice, as an offset from the instant and as an absolute time; keep the
  // two in step, or the record contradicts itself.
  run.start_ns = instant + start_ms * ms;
  run.end_ns = instant + end_ms * ms;
  // A clock 3.7 s off, far more than the offsets of a few milliseconds: were it mixed into them,
  // the expected offsets and start time would show it.
  run.clock_ns = -3'700 * ms;
  run.bound_ns = 400'000;
  LatencyHistogram& reads = run.reads.emplace();
  // With nine fast reads in ten, p50 and p90 fall in the 450 us bucket, while p99, p99.9 and the
  // maximum need the tenth read and show 2000 us.
  for (int i = 0; i < 9; ++i) reads.record(448'512);
  reads.record(1'998'848);
  // Without writes the optional histogram stays unset, which the report shows as empty CSV cells
  // and a JSON null, not as zeros.
  if (writes) run.writes.emplace().record(3'997'696);
  return run_record_line(run) + "\r\n";
}

// Splits at the line feed alone: a carriage return would stay on its line, and a final line feed
// adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line without its last cells.
std::string without_cells(const std::string& line, std::size_t cells) {
  std::string cut = line;
  // Cuts from the last comma to the end, one cell a turn. Quotes are not heeded, so the cells cut
  // must hold no comma, and a line with too few commas makes erase throw.
  for (std::size_t i = 0; i < cells; ++i) cut.erase(cut.rfind(','));
  return cut;
}

// The local time zone for the life of the object.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned.
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // An unset TZ is not the same as an empty one, so a variable that was not there is removed
  // again. The tzset call makes the C library take up the restored zone.
  ~LocalZone() {
    if (before_) ::setenv("TZ", before_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // A copy would restore the zone a second time, perhaps while another object still relies on its
  // own.
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::optional<std::string> before_;
};

class RunsFile : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    raw = stored("three_types.dat");
    put("raw.dat", raw);
    headers = header_offsets(raw);
    // The tests index headers[0] to headers[2]; a fatal failure here keeps the test body from
    // running with fewer.
    ASSERT_EQ(headers.size(), 3u);
  }
  std::string raw;
  std::vector<std::size_t> headers;
};

// Start offset and overlap, five read and five write latencies, and through_cache: 2 + 5 + 5 + 1.
constexpr std::size_t run_columns = 13;

// Each station's start offset, overlap and latencies follow today's
// columns and keys, which stay as they were; a test without runs has none.
TEST_F(RunsFile, AddsEachStationsRunAfterTodaysColumnsAndKeys) {
  // Station 001 runs from 1 to 60001 ms and a02 from -1 to 59997 ms, so they share 59996 ms. The
  // lower-case ID still has to land on the row of A02. Test 2 gets one run with writes through the
  // cache, test 3 none.
  put("raw.dat.runs", section_line(headers[0]) + run_line("001", 1, 60001) + run_line("a02", -1, 59997) +
                          section_line(headers[1]) + run_line("001", 0, 60000, true, true));
  // POSIX zone strings count westward, so the minus sign means 5:30 east of UTC. The object has to
  // outlive the report call, which prints the start in local time.
  const LocalZone india("IST-5:30");
  const ReportRun run = report({"raw.dat", "--csv", "out.csv", "--json", "out.json"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");

  const std::vector<std::string> csv = lines_of(bytes_of("out.csv"));
  const std::vector<std::string> today = lines_of(stored("three_types.csv"));
  ASSERT_EQ(csv.size(), today.size());
  // Once the added cells are cut off, each row must equal the stored one, so the new columns can
  // only stand at the end.
  for (std::size_t i = 0; i < csv.size(); ++i) EXPECT_EQ(without_cells(csv[i], run_columns), today[i]) << i;
  EXPECT_TRUE(csv[0].ends_with(",iops,start_offset_ms,overlap_percent,read_p50_us,read_p90_us,read_p99_us,read_p99_9_us,"
                               "read_max_us,write_p50_us,write_p90_us,write_p99_us,write_p99_9_us,write_max_us,through_cache"));
  // Latencies to three significant digits: the histogram holds them to about 1 %.
  EXPECT_TRUE(csv[1].ends_with(",001,21845334,,40000,60,,0.00150,,2.731,,1.000,99.997,450,450,2000,2000,2000,,,,,,"))
      << csv[1];
  EXPECT_TRUE(csv[2].ends_with(",A02,21845334,,40000,60,,0.00150,,2.731,,-1.000,99.998,450,450,2000,2000,2000,,,,,,"))
      << csv[2];
  // A station alone in its test overlaps fully, hence 100.000. Its single write makes all five
  // write cells 4000.
  EXPECT_TRUE(csv[3].ends_with(",66.667,0.000,100.000,450,450,2000,2000,2000,4000,4000,4000,4000,4000,yes")) << csv[3];
  EXPECT_TRUE(csv[4].ends_with(",123456,," + std::string(run_columns, ','))) << "the CPU test has no runs: " << csv[4];

  EXPECT_EQ(json_problem("out.json"), "");
  // The overlap figures agree with averaging over both stations, itself included: for 001, (60000
  // + 59996) / 2 over 60000 gives 99.997 %, and for A02, (59998 + 59996) / 2 over 59998 gives
  // 99.998 %. The deviation of 490 shows the n - 1 divisor; dividing by n would give 465.
  const std::string json = bytes_of("out.json");
  // Beside the percentiles, what fio gives: the run's length, the latencies'
  // minimum, mean and (n - 1) standard deviation, and the start on the server's clock.
  EXPECT_NE(json.find(R"("run": {"start_offset_ms": 1.000, "clock_bound_ms": 0.400, "overlap_percent": 99.997, "runtime_ms": 60000.000, )"
                      R"("read_latency_us": {"p50": 450, "p90": 450, "p99": 2000, "p99_9": 2000, "max": 2000, )"
                      R"("min": 450, "mean": 604, "stddev": 490}, "write_latency_us": null, "through_cache": null}})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("runtime_ms": 59998.000, )"), std::string::npos) << json;
  // One write leaves n - 1 at zero, and the deviation is expected as 0 rather than as a failed
  // division.
  EXPECT_NE(json.find(R"("write_latency_us": {"p50": 4000, "p90": 4000, "p99": 4000, "p99_9": 4000, "max": 4000, )"
                      R"("min": 4000, "mean": 4000, "stddev": 0}, "through_cache": true})"),
            std::string::npos)
      << json;
  // Together runs from the later start, 1 ms, to the earlier end, 59997 ms. The spread is 1 - (-1)
  // = 2 ms, and the bound adds the two clocks' 0.4 ms.
  EXPECT_NE(json.find(R"("runs": {"stations": 2, "together_s": 59.996, "start_spread_ms": 2.000, "start_bound_ms": 0.800, )"
                      R"("start": "2026-12-25T20:54:03.000+05:30"})"),
            std::string::npos)
      << json;
  // Take the added keys out again: what is left is today's document.
  const std::string today_json = std::regex_replace(
      std::regex_replace(json, std::regex(R"(, "run": (null|\{[^{}]*(\{[^{}]*\}[^{}]*)*\}))"), ""),
      std::regex(",\n      \"runs\": (null|\\{[^}]*\\})"), "");
  // The first pattern reaches one level of inner braces, enough for the latency objects inside a
  // run; an object nested deeper would need a wider pattern.
  EXPECT_EQ(today_json, stored("three_types.json"));

  const ReportRun table = report({"raw.dat", "--test", "1"});
  EXPECT_EQ(table.code, 0);
  EXPECT_NE(table.out.find("Station         MB/s  Offset ms  Overlap%  Rd p50 us  Rd p99 us  Rd max us\n"
                           "001            2.731      1.000    99.997        450       2000       2000\n"),
            std::string::npos)
      << table.out;
  // The 59.996 s shared are rounded to two decimals here, hence 60.00.
  EXPECT_NE(table.out.find("Runs: All 2 stations ran together for 60.00 of 60 s, started within 2.0 ms, clocks +-0.8 ms\n"), std::string::npos)
      << table.out;
  // These runs leave through_cache unset, and unknown must not be reported as cached.
  EXPECT_EQ(table.out.find("file cache"), std::string::npos) << table.out;
  const ReportRun io = report({"raw.dat", "--test", "2"});
  EXPECT_NE(io.out.find("\nMeasured through the station's file cache: 001\n"), std::string::npos) << io.out;
}

// The table and the stations of an I/O test with its runs fit a terminal
// of 120 columns, a long comment shortened; --wide gives every column.
TEST_F(RunsFile, TheTableFitsOneHundredTwentyColumnsAndTheWideOneHoldsEverything) {
  const std::string comment = "I/O random, ratio 3";
  std::string raw_long = raw;
  // The 40 added bytes lie after the start of test 2's header, so headers[1] still holds, but
  // headers[2] no longer fits this file.
  raw_long.replace(raw_long.find(comment), comment.size(), comment + std::string(40, '+'));
  put("raw.dat", raw_long);
  put("raw.dat.runs", section_line(headers[1]) + run_line("001", 0, 60000, true));
  const auto widest = [](const std::string& text) {
    std::size_t most = 0;
    for (const std::string& line : lines_of(text)) most = std::max(most, line.size());
    return most;
  };
  const ReportRun narrow = report({"raw.dat", "--test", "2"});
  EXPECT_EQ(narrow.err, "");
  EXPECT_LE(widest(narrow.out), 120u) << narrow.out;
  // The 59-character comment is cut to 22 characters and three dots, 25 in all.
  EXPECT_NE(narrow.out.find("  I/O random, ratio 3+++...\n"), std::string::npos) << narrow.out;
  EXPECT_NE(narrow.out.find("Station         MB/s        IOPS  Offset ms  Overlap%  Rd p50 us  Rd p99 us  Rd max us"
                            "  Wr p50 us  Wr p99 us  Wr max us\n"
                            "001            0.273      66.667      0.000   100.000        450       2000       2000"
                            "       4000       4000       4000\n"),
            std::string::npos)
      << narrow.out;
  const ReportRun wide = report({"raw.dat", "--test", "2", "--wide"});
  EXPECT_GT(widest(wide.out), 200u);
  EXPECT_NE(wide.out.find(comment + std::string(40, '+') + "\n"), std::string::npos);
  // The last part is one row in full: 2184533 bits/s is 273067 bytes/s, shown as 0.273 MB/s.
  for (const char* part : {"Read p90 us", "Read p99.9 us", "Write p90 us", "Write p99.9 us", "Min", "Max",
                           " 2184533 bits/s         0.273        66.667       0.000   100.000           450           450"
                           "          2000          2000          2000          4000"}) {
    EXPECT_NE(wide.out.find(part), std::string::npos) << part << "\nin\n" << wide.out;
  }
}

// A section whose header is not where it says, a line that is no run, and
// a station that left none: each is told or left empty, and the rest stands.
TEST_F(RunsFile, WhatDoesNotBelongIsToldAndTheRestStands) {
  put("raw.dat.runs", "001\tstart=1.000000000\r\n" + section_line(headers[0]) + run_line("001", 0, 60000) +
                          "A02\treads=3/1/2\r\n" + section_line(headers[1] + 1) + run_line("001", 0, 60000) +
                          "@@@\tnowhere\r\n" + section_line(headers[2]) + run_line("001", 0, 60000).substr(0, 20));
  const ReportRun run = report({"raw.dat", "--csv", "out.csv", "--test", "1"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err,
            "tessaron-report: raw.dat.runs:1: runs before the first section line belong to no test: left out\n"
            "tessaron-report: raw.dat.runs:4: not a run record (its reads are no latency histogram): left out\n"
            "tessaron-report: raw.dat.runs:7: the section line names no byte offset and date: its runs are left out\n"
            "tessaron-report: raw.dat.runs:9: the line has no line end: it was cut short and is left out\n"
            "tessaron-report: raw.dat.runs:5: no test of raw.dat has its header at byte " +
                std::to_string(headers[1] + 1) + " dated \"" + date + "\": its runs are left out\n");
  const std::vector<std::string> csv = lines_of(bytes_of("out.csv"));
  ASSERT_EQ(csv.size(), 5u);
  // A02's record was rejected, so 001 counts as the only station and overlaps by 100 %.
  EXPECT_TRUE(csv[1].ends_with(",2.731,,0.000,100.000,450,450,2000,2000,2000,,,,,,")) << csv[1];
  EXPECT_TRUE(csv[2].ends_with(",2.731,,,,,,,,,,,,,,")) << csv[2];
  EXPECT_TRUE(csv[3].ends_with(",66.667,,,,,,,,,,,,,")) << csv[3];
}

// Text from the files reaches the terminal with its controls shown as '?':
// a comment's U+009B in the table, a runs file's OSC in a message.
TEST_F(RunsFile, ControlsFromTheFilesNeverReachTheTerminal) {
  // The literal is split because a hex escape takes every hex digit after it and would swallow the
  // 2. The two UTF-8 bytes of the control come out as one question mark.
  put("raw.dat", header("CPU Bandwidth   ", "C1 \xc2\x9b" "2J") + "001\t2024\t123456\t61\r\n");
  put("raw.dat.runs", "@@@\t5\t\x1b]0;owned\x07\r\n" + run_line("001", 0, 60000));
  const ReportRun run = report({"raw.dat"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("C1 ?2J"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "tessaron-report: raw.dat.runs:1: no test of raw.dat has its header at byte 5 dated \"?]0;owned?\": "
                     "its runs are left out\n");
}

// A batch run notes its warnings in the test's section: no station's run.
TEST_F(RunsFile, ANoteIsNoRun) {
  // The line starting with # is passed over without a message, and the station it names gets no
  // row.
  put("raw.dat.runs", section_line(headers[0]) + run_line("001", 0, 60000) +
                          "# Warning: no result from 1 of 3 expected stations: 003\r\n");
  const ReportRun run = report({"raw.dat", "--csv", "out.csv", "--test", "1"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(lines_of(bytes_of("out.csv")).size(), 5u);
}

TEST_F(RunsFile, ARunsFileThatCannotBeReadLeavesTodaysOutputs) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
    // Clears what the previous turn left, be it a FIFO or a directory, before the name is used
    // again.
    std::filesystem::remove_all(lan->file("raw.dat.runs"));
    // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    if (fifo) ASSERT_EQ(::mkfifo(lan->file("raw.dat.runs").c_str(), 0600), 0);
    else std::filesystem::create_directory(lan->file("raw.dat.runs"));
    const ReportRun run = report({"raw.dat", "--csv", "out.csv"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "tessaron-report: cannot read raw.dat.runs: it is not a regular file; the runs are left out\n");
    // The whole file equals the stored one: the 13 run columns are left off, not added empty.
    EXPECT_EQ(bytes_of("out.csv"), stored("three_types.csv"));
  }
}

}  // namespace
