#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "station/run_record.h"
#include "support/report_fixture.h"

namespace {

// A test of a sweep: its stations and each one's throughput in bits/s.
struct SweepTest {
  int stations;
  long long bits;
};

class Scaling : public ReportFixture {
 protected:
  // A NIC test run by hand on four stations, then a batch sweep of NIC
  // tests, then a CPU test of the batch: raw.dat, and beside it the runs of
  // the sweep, station n of each test reading 100 times in n x 100 us.
  void put_sweep(const std::vector<SweepTest>& sweep) {
    std::string raw = header("NIC Throughput", "by hand");
    for (int id = 1; id <= 4; ++id) raw += station(id) + "\t800000000\t0\t1\t60\t0\t0\r\n";
    std::string runs;
    for (const SweepTest& test : sweep) {
      runs += "@@@\t" + std::to_string(raw.size()) + "\tMon Dec 21 01:46:02 1992\r\n";
      raw += header("NIC Throughput", "Batch Run");
      for (int id = 1; id <= test.stations; ++id) {
        raw += station(id) + "\t" + std::to_string(test.bits) + "\t0\t1\t60\t0\t0\r\n";
        RunRecord run;
        run.station = station(id);
        LatencyHistogram& reads = run.reads.emplace();
        for (int i = 0; i < 100; ++i) reads.record(int64_t{100'000} * id);
        runs += run_record_line(run) + "\r\n";
      }
    }
    raw += header("CPU Bandwidth   ", "Batch Run") + "001\t2024\t123456\t61\r\n";
    put("raw.dat", raw);
    put("raw.dat.runs", runs);
  }
  static std::string station(int id) { return (id < 10 ? "00" : "0") + std::to_string(id); }
};

// The sweep of 1, 2, 4 and 8 stations: 4 to 8 added 5 %, so it saturates at 4.
const std::vector<SweepTest> saturating = {{1, 800'000'000}, {2, 800'000'000}, {4, 760'000'000}, {8, 400'000'000}};

TEST_F(Scaling, ASweepOfOneToEightStationsInTheTableCsvAndJson) {
  put_sweep(saturating);
  const ReportRun table = report({"raw.dat", "--scaling"});
  EXPECT_EQ(table.out,
            "Sweep 1: tests 2-5, NIC Throughput, \"Batch Run\"; in MB/s\n"
            "Stations  Tests            Total    Gain %  Of ideal %         Min      Median         Max  Read p99 us"
            "  Write p99 us\n"
            "       1  2              100.000         -     100.000     100.000     100.000     100.000          100"
            "             -\n"
            "       2  3              200.000   100.000     100.000     100.000     100.000     100.000          200"
            "             -\n"
            "       4  4              380.000    90.000      95.000      95.000      95.000      95.000          400"
            "             -\n"
            "       8  5              400.000     5.263      50.000      50.000      50.000      50.000          800"
            "             -\n"
            "Saturation at 4 stations: from 4 to 8 stations the total rose by 5.263 %, less than 10.000 %\n");
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.code, 0);

  ASSERT_EQ(report({"raw.dat", "--scaling", "--csv", "out.csv", "--json", "out.json", "--binary"}).code, 0);
  EXPECT_EQ(bytes_of("out.csv"),
            "sweep,test_type,comment,unit,stations,tests,total,gain_percent,efficiency_percent,min,median,max,"
            "read_p99_us,write_p99_us,saturation_stations\n"
            "1,NIC Throughput,Batch Run,MiB/s,1,2,95.367,,100.000,95.367,95.367,95.367,100,,4\n"
            "1,NIC Throughput,Batch Run,MiB/s,2,3,190.735,100.000,100.000,95.367,95.367,95.367,200,,4\n"
            "1,NIC Throughput,Batch Run,MiB/s,4,4,362.396,90.000,95.000,90.599,90.599,90.599,400,,4\n"
            "1,NIC Throughput,Batch Run,MiB/s,8,5,381.470,5.263,50.000,47.684,47.684,47.684,800,,4\n");
  expect_json_holds(
      "out.json",
      {R"("version": "tessaron-report 2.10",)",
       R"({"sweep": 1, "tests": [2, 3, 4, 5], "test_type": "NIC Throughput", "comment": "Batch Run", )"
       R"("date_iso": "1992-12-21T01:46:02", "unit": "MiB/s", "saturation_stations": 4,)",
       R"({"stations": 8, "tests": [5], "total": 381.470, "gain_percent": 5.263, "efficiency_percent": 50.000, )"
       R"("min": 47.684, "median": 47.684, "max": 47.684, "read_p99_us": 800, "write_p99_us": null})"});
}

// Where the curve flattens: the first count after which more stations
// raised the total by less than 10 %, a fall too; none while every step pays.
TEST_F(Scaling, TheSaturationPointIsTheFirstCountBeforeAStepOfLessThanTenPerCent) {
  for (const auto& [sweep, saturation] : std::vector<std::pair<std::vector<SweepTest>, std::string>>{
           {saturating, "4"},
           {{{1, 800'000'000}, {2, 800'000'000}, {4, 800'000'000}, {8, 800'000'000}}, ""},
           {{{1, 800'000'000}, {2, 430'000'000}, {4, 400'000'000}}, "1"},
           {{{1, 800'000'000}, {2, 800'000'000}, {4, 300'000'000}}, "2"},
       }) {
    put_sweep(sweep);
    ASSERT_EQ(report({"raw.dat", "--scaling", "--csv", "out.csv"}).code, 0);
    const std::string csv = bytes_of("out.csv");
    EXPECT_TRUE(csv.ends_with("," + saturation + "\n")) << csv;
  }
}

// --tests names the tests of a sweep: taken as they are, even the test by
// hand alone and a test twice at one count, whose totals are averaged.
TEST_F(Scaling, NamedTestsAreTakenAsTheyAre) {
  put_sweep({{1, 800'000'000}, {2, 800'000'000}, {2, 400'000'000}});
  ASSERT_EQ(report({"raw.dat", "--scaling", "--tests", "1,3-4", "--csv", "out.csv"}).code, 0);
  EXPECT_EQ(bytes_of("out.csv"),
            "sweep,test_type,comment,unit,stations,tests,total,gain_percent,efficiency_percent,min,median,max,"
            "read_p99_us,write_p99_us,saturation_stations\n"
            "1,NIC Throughput,by hand,MB/s,4,1,400.000,,100.000,100.000,100.000,100.000,,,\n"
            "2,NIC Throughput,Batch Run,MB/s,2,3 4,150.000,,100.000,50.000,75.000,100.000,200,,\n");
}

TEST_F(Scaling, WithoutASweepNothingIsWrittenAndTheReasonGiven) {
  put("raw.dat", stored("three_types.dat"));
  put("out.csv", "before");
  for (const auto& [args, code, message] : std::vector<std::tuple<std::vector<std::string>, int, std::string>>{
           {{"raw.dat", "--scaling", "--csv", "out.csv"},
            1,
            "raw.dat: no sweep in it: no tests one after another with the same settings and different numbers of "
            "stations (--tests names the tests of one)"},
           {{"raw.dat", "--scaling", "--tests", "2-7", "--csv", "out.csv"}, 2, "raw.dat holds 3 tests; there is no test 4"},
       }) {
    const ReportRun run = report(args);
    EXPECT_EQ(run.code, code);
    EXPECT_EQ(run.err, "tessaron-report: " + message + "\n");
    EXPECT_EQ(bytes_of("out.csv"), "before");
  }
}

}  // namespace
