#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/report_fixture.h"

namespace {

constexpr uint64_t full = 10'000'000;  // bytes a station moves in a second

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A NIC test of four stations, twelve seconds and a last one that their
// windows cover a twentieth of: at 0:05 and 0:06 every station stalls; 003
// moves a fifth of the others' from 0:08 to 0:10, 004 less than half for
// one second only; the last second, hardly begun, is no stall. Then a CPU
// test that counts tasks, without a finding.
class Timeline : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    const std::string nic = header("NIC Throughput");
    std::string raw = nic;
    for (const char* id : {"001", "002", "003", "004"}) raw += std::string(id) + "\t80000000\t0\t1\t60\t0\t0\r\n";
    const std::size_t cpu_at = raw.size();
    raw += header("CPU Bandwidth") + "001\t400\t24000\t60\r\n002\t400\t24000\t60\r\n";
    put("raw.dat", raw);
    std::string series = "@@@\t0\tMon Dec 21 01:46:02 1992\r\n";
    for (const std::string id : {"001", "002", "003", "004"}) {
      std::vector<uint64_t> moved(12, full);
      moved[5] = moved[6] = 0;
      if (id == "003") moved[8] = moved[9] = moved[10] = full / 5;
      if (id == "004") moved[2] = full / 3;
      if (id == "001") moved[0] = full + 1;  // more exact than a 32-bit float holds
      moved.push_back(1000);
      series += series_lines(id, moved, false, 12'050);
    }
    series += "@@@\t" + std::to_string(cpu_at) + "\tMon Dec 21 01:46:02 1992\r\n";
    series += series_lines("001", std::vector<uint64_t>(3, 400), true) + series_lines("002", {400, 300, 400}, true);
    put("raw.dat.series", series);
  }
};

const std::string stall = "all 4 stations stalled 2 s from 0:05";
const std::string starving = "station 003 below half the others' median for 3 s from 0:08";

TEST_F(Timeline, ExportsEveryStationsSecondsAndNamesTheStallAndTheStarvingStation) {
  const ReportRun run = report({"raw.dat", "--timeline", "out.csv", "--json", "out.json"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> csv = lines_of(bytes_of("out.csv"));
  ASSERT_EQ(csv.size(), 1u + 4 * 13 + 2 * 3);
  EXPECT_EQ(csv[0], "test,station,second,seconds,read_bytes,written_bytes,operations,mb_per_s,operations_per_s,p50_us,p99_us");
  EXPECT_EQ(csv[1], "1,001,0,1,10000001,0,2441,10.000,2441.000,100,400");
  EXPECT_EQ(csv[6], "1,001,5,1,0,0,0,0.000,0.000,,") << "a second in which nothing ended";
  EXPECT_EQ(csv[13], "1,001,12,1,1000,0,0,0.001,0.000,,");
  EXPECT_EQ(csv[4 * 13 + 2], "2,001,1,1,0,0,400,,400.000,,") << "a CPU test counts tasks, no bytes";

  const ReportRun timeline_json = report({"raw.dat", "--timeline", "rows.JSON"});
  EXPECT_EQ(timeline_json.code, 0);
  EXPECT_EQ(json_problem("rows.JSON"), "");
  const std::string rows = bytes_of("rows.JSON");
  std::size_t row_count = 0;
  for (std::size_t at = 0; (at = rows.find("\"second\": ", at)) != std::string::npos; ++at) ++row_count;
  EXPECT_EQ(row_count, 4u * 13 + 2 * 3) << rows;
  EXPECT_TRUE(holds(rows, R"({"station": "003", "second": 8, "seconds": 1, "read_bytes": 2000000, "written_bytes": 0, )"
                          R"("operations": 488, "mb_per_s": 2.000, "operations_per_s": 488.000, "p50_us": 100, )"
                          R"("p99_us": 400})"))
      << rows;

  // The JSON export's tests name the same, with the bytes each station moved, exactly.
  EXPECT_EQ(json_problem("out.json"), "");
  const std::string json = bytes_of("out.json");
  for (const std::string* text : {&json, &rows}) {
    EXPECT_TRUE(holds(*text, R"("stalls": [{"stations": 4, "from_s": 5, "seconds": 2, "text": ")" + stall + "\"}]"));
    EXPECT_TRUE(holds(*text, R"("below_others": [{"station": "003", "from_s": 8, "seconds": 3, "text": ")" + starving +
                                 "\"}]"));
    EXPECT_TRUE(holds(*text, R"({"station": "001", "read_bytes": 100001001, "written_bytes": 0, "operations": 24410})"));
  }
  EXPECT_TRUE(holds(json, R"("timeline": {"stations": 2, "read_bytes": 0, "written_bytes": 0, "operations": 2300, )"));
  EXPECT_TRUE(holds(json, R"("stalls": [], "below_others": []})")) << "the CPU test has no finding";
}

TEST_F(Timeline, TheTablesNameTheStallAndTheStarvingStation) {
  const ReportRun table = report({"raw.dat"});
  EXPECT_EQ(table.code, 0);
  EXPECT_TRUE(holds(table.out, "\n      " + stall + "\n      " + starving + "\n   2  ")) << table.out;
  const std::string moved = "Timeline: 4 stations, 369337334 bytes read, 0 bytes written in 90153 operations";
  // Within 120 columns the findings go below; --wide keeps the one line.
  const ReportRun one = report({"raw.dat", "--test", "1"});
  EXPECT_TRUE(holds(one.out, moved + "\n  " + stall + "\n  " + starving + "\n")) << one.out;
  for (const std::string& line : lines_of(one.out)) EXPECT_LE(line.size(), 120u) << line;
  const ReportRun wide = report({"raw.dat", "--test", "1", "--wide"});
  EXPECT_TRUE(holds(wide.out, moved + "; " + stall + "; " + starving + "\n")) << wide.out;
  const ReportRun cpu = report({"raw.dat", "--test", "2"});
  EXPECT_TRUE(holds(cpu.out, "Timeline: 2 stations, 2300 tasks; no stall\n")) << cpu.out;
}

// A line that is no part of a series, a station's bins cut short or out of
// order, a section whose header is not where it says: each is told and left
// out, and the rest stands.
TEST_F(Timeline, WhatDoesNotBelongIsToldAndTheRestStands) {
  const std::string good = series_lines("001", {full, full});
  const std::string head = good.substr(0, good.find("\r\n") + 2);
  std::string broken = head;
  broken.replace(broken.find("bins=2"), 6, "bins=3");
  put("raw.dat.series", "0\t1\t2\t3\t4\t-\t-\r\n@@@\t0\tMon Dec 21 01:46:02 1992\r\n" + good + "002\tfrom=instant\r\n" +
                            head + "1\t1\t0\t0\t0\t-\t-\r\n0\t1\t0\t0\t0\t-\t-\r\n" + broken + good.substr(head.size()) +
                            "@@@\t1\tMon Dec 21 01:46:02 1992\r\n" + good + good.substr(0, 20));
  const ReportRun run = report({"raw.dat", "--timeline", "out.csv"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err,
            "tessaron-report: raw.dat.series:1: series before the first section line belong to no test: left out\n"
            "tessaron-report: raw.dat.series:6: not the first line of a station's series (it lacks its window, its "
            "second 0 or its number of bins): left out\n"
            "tessaron-report: raw.dat.series:9: not a bin of station 001's series (its second 0 is not where a bin "
            "begins, after the one before it): its series is left out\n"
            "tessaron-report: raw.dat.series:13: the series of station 001 ends before its last bin: left out\n"
            "tessaron-report: raw.dat.series:17: the line has no line end: it was cut short and is left out\n"
            "tessaron-report: raw.dat.series:13: no test of raw.dat has its header at byte 1 dated \"Mon Dec 21 "
            "01:46:02 1992\": its series are left out\n");
  EXPECT_EQ(lines_of(bytes_of("out.csv")).size(), 1u + 2) << "the one whole series of the first test";
}

}  // namespace
