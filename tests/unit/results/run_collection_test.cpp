#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loads/load_run.h"
#include "results/raw_data.h"
#include "results/run_collection.h"
#include "station/parameter_record.h"
#include "station/run_record.h"
#include "station/station_identity.h"
#include "support/faulty_files.h"
#include "support/temp_lan.h"

namespace {

constexpr int64_t instant = 1'798'212'243'000'000'000;

std::string run_line(const std::string& id, int64_t of_instant, int64_t offset_ns = 1000) {
  RunRecord run;
  run.station = id;
  run.instant_ns = of_instant;
  run.offset_ns = offset_ns;
  run.start_ns = of_instant + offset_ns;
  run.end_ns = of_instant + 60'000'000'000;
  run.reads.emplace().record(450'000);
  return run_record_line(run) + "\r\n";
}

class RunCollectionTest : public TempLan {
 protected:
  const RawHeaderKey header{1234, "Fri Dec 25 15:33:02 2026"};
};

// Each collected station's run of this test, in the stations' order; one
// that left none, a broken one, or another test's, is named and left out,
// and every run file goes.
TEST_F(RunCollectionTest, RunsOfTheTestAreKeptInStationOrderUnderTheHeadersKey) {
  put("raw.dat.runs", "earlier\r\n");
  put("yxzvqB07.run", run_line("B07", instant));
  put("yxzvqa01.run", run_line("a01", instant, -2000));
  put("yxzvqA02.run", run_line("A02", instant - 120'000'000'000));  // a station late to the test before
  put("yxzvqC03.run", run_line("C03", instant).substr(0, 30));       // cut short: no line end
  put("yxzvqE05.run", run_line("E05", instant));                     // its record was not collected
  const std::vector<std::string> collected = {"a01", "A02", "B07", "C03", "D04"};
  const RunCollection collection = collect_run_files(header, collected, instant);
  EXPECT_FALSE(collection.write_failed);
  ASSERT_EQ(collection.runs.size(), 2u);
  EXPECT_EQ(collection.runs[0].station, "a01");
  EXPECT_EQ(collection.runs[0].offset_ns, -2000);
  EXPECT_EQ(collection.runs[1].station, "B07");
  EXPECT_EQ(collection.without, (std::vector<std::string>{"A02", "C03", "D04"}));
  EXPECT_EQ(bytes_of("raw.dat.runs"), "earlier\r\n@@@\t1234\tFri Dec 25 15:33:02 2026\r\n" + run_line("a01", instant, -2000) +
                                          run_line("B07", instant));
  for (const char* gone : {"yxzvqB07.run", "yxzvqa01.run", "yxzvqA02.run", "yxzvqC03.run"}) EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(exists("yxzvqE05.run"));
}

TEST_F(RunCollectionTest, WithoutAHeaderOrAnyRunTheRunsFileIsLeftAsItWas) {
  put("yxzvq001.run", run_line("001", instant));
  EXPECT_EQ(collect_run_files(std::nullopt, std::vector<std::string>{"001"}, instant).runs.size(), 1u);
  EXPECT_FALSE(exists("raw.dat.runs"));
  EXPECT_FALSE(exists("yxzvq001.run"));
  const RunCollection none = collect_run_files(header, std::vector<std::string>{"001"}, instant);
  EXPECT_EQ(none.without, std::vector<std::string>{"001"});
  EXPECT_FALSE(exists("raw.dat.runs"));
}

using RunFilesOnAFullDisk = RunCollectionTest;

// A station's run file and the coordinator's runs file are whole or not there.
TEST_F(RunFilesOnAFullDisk, ARunThatDoesNotFitLeavesNoPartOfIt) {
  const std::string earlier(3000, 'e');
  put("raw.dat.runs", earlier);
  // A second name of a file that stays: collecting it frees no room.
  put("kept", run_line("002", instant));
  std::filesystem::create_hard_link(lan->file("kept"), lan->file("yxzvq002.run"));
  testing_support::FaultyFiles disk;
  disk.fill_after("raw.dat.runs", 40).fill_after("*", 0);
  station_identity.station_id = "001";
  LoadRun run;
  run.instant_ns = instant;
  run.reads_timed = true;
  for (int i = 0; i < 1000; ++i) run.reads.record(1000 + i * 997);  // a line of many buckets
  EXPECT_FALSE(write_run_file(run));
  EXPECT_FALSE(exists("yxzvq001.run"));

  const RunCollection collection = collect_run_files(header, std::vector<std::string>{"002"}, instant);
  EXPECT_TRUE(collection.write_failed);
  EXPECT_EQ(bytes_of("raw.dat.runs"), earlier);
}

}  // namespace
