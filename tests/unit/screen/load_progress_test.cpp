#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "loads/cpu_load.h"
#include "loads/io_load.h"
#include "loads/nic_load.h"
#include "screen/station_log.h"
#include "station/parameter_record.h"
#include "support/fake_time.h"
#include "support/faulty_files.h"
#include "support/progress_record.h"
#include "support/station_fixture.h"

namespace {

using testing_support::FakeClock;
using testing_support::ProgressRecord;

class LoadProgressOnTheLine : public StationFixture {};

// The count before a rate's unit in a progress text: "400" of "... 1.6 MB/s  400 IOPS".
double rate_in(const std::string& text, const std::string& unit) {
  const std::size_t end = text.rfind(" " + unit);
  if (end == std::string::npos) return -1.0;
  return std::stod(text.substr(text.rfind(' ', end - 1) + 1));
}

// A field of the capture record, counted from 0.
double record_field(const std::string& record, int field) {
  std::size_t from = 0;
  for (int i = 0; i < field; ++i) from = record.find('\t', from) + 1;
  return std::stod(record.substr(from));
}

// A one-minute load of each kind, on a clock that moves on by a set time at
// each of the load's own readings: the line moves at the first clock check
// after each whole second, never twice for one, and ends on the whole length.
// Beside the time, the last second's rate: one second apart, the counts
// behind the rates add up to the capture record's counts. Where the checks
// come further apart than a second (a batch of reads on a slow link), it
// moves less often. (The NIC load's checks are 400 reads apart: a second
// each keeps its test short.)
TEST_F(LoadProgressOnTheLine, EachLoadShowsItsTimeAndRateAtItsOwnClockChecks) {
  std::vector<std::string> every_second;
  for (int s = 0; s <= 60; ++s) every_second.push_back("0:" + std::string(s < 10 ? "0" : "") + std::to_string(s) + " of 1:00");
  every_second.back() = "1:00 of 1:00";
  const struct {
    const char* load;
    std::function<void()> run;
    int32_t ms_per_check;
    const char* unit;
    std::vector<int> counted_fields;  // of the capture record
  } cases[] = {
      {"NIC", [] { EXPECT_EQ(run_nic_test(60000), 0); }, 1000, "IOPS", {3}},
      {"CPU", [] { run_cpu_test(60000); }, 250, "tasks/s", {2}},
      {"I/O", [] { make_io_test_file(); EXPECT_EQ(run_io_test(60000), 0); }, 250, "IOPS", {2, 3}},
      {"NIC on a slow link", [] { EXPECT_EQ(run_nic_test(60000), 0); }, 2500, "IOPS", {3}},
  };
  use_load_file(4 * 4096);
  test_parameters.io_file_size_kb = 16;
  test_parameters.io_block_size = 4096;
  for (const auto& c : cases) {
    FakeClock clock;
    clock.ms_per_reading = c.ms_per_check;
    ProgressRecord record(clock);
    c.run();
    std::vector<std::string> times;
    for (const std::string& text : record.texts()) times.push_back(text.substr(0, text.find("  ")));
    if (c.ms_per_check <= 1000) {
      EXPECT_EQ(times, every_second) << c.load;
      double counted = 0;
      for (const std::string& text : record.texts()) counted += std::max(rate_in(text, c.unit), 0.0);
      const std::string captured = bytes_of("yxzvq001.x$x");
      double in_record = 0;
      for (const int field : c.counted_fields) in_record += record_field(captured, field);
      EXPECT_EQ(counted, in_record) << c.load << ": " << captured;
    } else {
      ASSERT_EQ(times.size(), 25u) << c.load;  // 0 s, then every 2.5 s
      EXPECT_EQ(std::vector<std::string>(times.begin(), times.begin() + 5),
                (std::vector<std::string>{"0:00 of 1:00", "0:02 of 1:00", "0:05 of 1:00", "0:07 of 1:00",
                                          "0:10 of 1:00"}));
      EXPECT_EQ(times.back(), "1:00 of 1:00");
      EXPECT_EQ(record.texts()[1], "0:02 of 1:00  0.7 MB/s  160 IOPS") << "400 reads in 2.5 s";
    }
    EXPECT_EQ(record.texts().front(), "0:00 of 1:00") << c.load << ": no rate before the first second";
    EXPECT_EQ(text_at(1, 21, 12), "1:00 of 1:00") << c.load << ": the whole length, below the result window";
  }
}

// Where the file system refuses direct I/O, the progress line, the run
// record and a headless station's log say the blocks went through the file
// cache; the result window shows the result alone.
TEST_F(LoadProgressOnTheLine, ALoadThroughTheFileCacheSaysSoOutsideItsResultWindow) {
  use_load_file(4 * 4096);
  test_parameters.io_file_size_kb = 16;
  test_parameters.io_block_size = 4096;
  const struct {
    const char* load;
    std::function<void()> run;
  } cases[] = {
      {"NIC", [] { EXPECT_EQ(run_nic_test(10000), 0); }},
      {"I/O", [] { make_io_test_file(); EXPECT_EQ(run_io_test(10000), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.load);
    testing_support::FaultyFiles disk;
    disk.refuse_direct_io("*");
    FakeClock clock;
    clock.ms_per_reading = 250;
    ProgressRecord record(clock);
    start_station_log();
    testing::internal::CaptureStderr();
    c.run();
    const std::string log = testing::internal::GetCapturedStderr();
    stop_station_log();
    ASSERT_FALSE(record.texts().empty());
    EXPECT_TRUE(record.texts().back().ends_with(" IOPS  via the file cache")) << record.texts().back();
    EXPECT_TRUE(bytes_of("yxzvq001.run").find("\tthrough_cache=yes") != std::string::npos) << bytes_of("yxzvq001.run");
    EXPECT_NE(log.find("; measured through this station's file cache\n"), std::string::npos) << log;
    EXPECT_EQ(message_text().find("cache"), std::string::npos) << message_text();
  }
}

// Esc leaves the line at the time the load reached.
TEST_F(LoadProgressOnTheLine, AStoppedLoadLeavesTheTimeItReached) {
  use_load_file(4 * 4096);
  FakeClock clock;
  clock.ms_per_reading = 1000;
  testing_support::ScriptedKeys keys(clock, {{clock.now_ms() + 10'000, dos::key_esc}});
  EXPECT_EQ(run_nic_test(60000), 1);
  // The run's start takes a reading of its own before the load's clock starts: one second here.
  EXPECT_EQ(text_at(1, 21, 12), "0:07 of 1:00");
}

}  // namespace
