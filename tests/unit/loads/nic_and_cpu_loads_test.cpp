#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "loads/capture.h"
#include "loads/load_run.h"
#include "loads/cpu_load.h"
#include "loads/nic_load.h"
#include "platform/ui/keys.h"
#include "station/parameter_record.h"
#include "station/load_series.h"
#include "station/program_state.h"
#include "support/faulty_files.h"
#include "support/station_fixture.h"

namespace {

class Loads : public StationFixture {
 protected:
  // Reads a fixed 18 cells, so the expected words are padded with blanks to that width; this also
  // shows that a longer earlier state was fully overwritten.
  std::string state_field() const { return text_at(61, 19, 18); }
  // A message as shown, whatever blanks and line ends its wrapping took or
  // left, and whatever a line too long for the window lost at its end.
  static std::string unwrapped(std::string text) {
    // Applied to the expected text as well as the shown one, so the two compare equal wherever the
    // window broke the lines.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  }
};

TEST_F(Loads, NicLoadRewindsBeforeABlockNoLongerFits) {
  use_load_file(2 * 4096 + 100);  // without a rewind the third read would come up short
  EXPECT_EQ(run_nic_test(0), 0);
  // 400 blocks * 4096 bytes * 8 bits in the one second that a length of 0 counts as make 13107200,
  // and 1 / 400 s is 0.00250.
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n");
  EXPECT_EQ(message_title(), "4096 Byte Transfers");
  EXPECT_EQ(state_field(), "Done              ");
}

TEST_F(Loads, NicLoadOnAFileShorterThanABlockFailsWithItsLength) {
  use_load_file(100);
  EXPECT_EQ(run_nic_test(0), 1);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].first, "Error Message");
  EXPECT_EQ(acknowledged[0].second, as_shown("\nNIC read failed: 100 bytes read"));
  EXPECT_EQ(state_field(), "Aborted           ");
  EXPECT_FALSE(exists("yxzvq001.x$x"));
}

TEST_F(Loads, NicLoadWithoutItsFileSaysWhichStation) {
  program_path = directory() + "/missing.bin";
  EXPECT_EQ(run_nic_test(0), 1);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nTest file open failed for work station 001"));
}

TEST_F(Loads, EscStopsTheNicLoadAtABatchBoundaryAndNothingIsCaptured) {
  use_load_file(4096);
  // Queued in advance, so the load meets it when it first looks at the keyboard, long before its
  // 60 seconds are up.
  input().push_key(ui::key::escape);
  EXPECT_EQ(run_nic_test(60000), 1);
  EXPECT_EQ(message_title(), "Error Message");
  EXPECT_EQ(message_text(), as_shown("\nNIC Throughput Test Aborted...\n"));
  EXPECT_EQ(state_field(), "Aborted           ");
  EXPECT_FALSE(exists("yxzvq001.x$x"));
}

TEST_F(Loads, CpuLoadOfLengthZeroCountsOneUnit) {
  run_cpu_test(0);
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t1\t1\t1\r\n");
  EXPECT_EQ(message_title(), "CPU Tasks");
  EXPECT_EQ(text_at(39, 19, 18), "CPU Bandwidth Test");
}

TEST_F(Loads, EscStopsTheCpuLoadWithoutCaptureYetDone) {
  // An ordinary key comes first and must not end the load; Esc behind it does.
  input().push_key('a');
  input().push_key(ui::key::escape);
  run_cpu_test(60000);
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  EXPECT_EQ(state_field(), "Done              ");
}

// Each load keeps its series beside its record, from its own start when no
// instant was set: the NIC load's reads with their bytes and the CPU load's
// tasks add up to what the record counts. A load that times no operation
// keeps none, and an older one goes.
TEST_F(Loads, ALoadsSeriesAddsUpToItsRecord) {
  use_load_file(4 * 4096);
  const auto totals = [&](uint64_t& bytes, uint64_t& operations) {
    std::string why;
    const std::optional<LoadSeries> series = parse_series(bytes_of("yxzvq001.ser"), why);
    ASSERT_TRUE(series) << why;
    EXPECT_FALSE(series->from_instant);
    EXPECT_EQ(series->start_ns, 0);
    ASSERT_FALSE(series->bins.empty());
    EXPECT_EQ(series->bins.front().place.second, 0);
    bytes = operations = 0;
    for (const SeriesBin& bin : series->bins) bytes += bin.read_bytes + bin.written_bytes, operations += bin.operations;
  };
  uint64_t bytes = 0, operations = 0;
  EXPECT_EQ(run_nic_test(0), 0);
  totals(bytes, operations);
  EXPECT_EQ(operations, 400u);
  EXPECT_EQ(bytes, 400u * 4096);
  run_cpu_test(0);
  totals(bytes, operations);
  EXPECT_EQ(operations, 1u);
  EXPECT_EQ(bytes, 0u);

  time_operations = false;
  EXPECT_EQ(run_nic_test(0), 0);
  time_operations = true;
  EXPECT_FALSE(exists("yxzvq001.ser"));
  EXPECT_TRUE(exists("yxzvq001.run"));
}

// A load that ran its full length but could not write its record says so and ends "Aborted".
TEST_F(Loads, ALoadWhoseRecordCannotBeWrittenEndsAborted) {
  use_load_file(4096);
  testing_support::FaultyFiles disk;
  disk.fill_after("*", 0);
  const struct {
    const char* what;
    int16_t (*run)(int32_t);
  } loads[] = {{"NIC", run_nic_test}, {"CPU", run_cpu_test}};
  for (const auto& load : loads) {
    std::string title, shown;
    std::vector<std::string> files_while_shown;  // a station may be switched off before the Ok
    answers.push_back([&] {
      title = message_title();
      shown = unwrapped(message_text());
      files_while_shown = temp_dir().entries();
      input().push_key(ui::key::enter);
    });
    EXPECT_EQ(load.run(0), load_not_captured) << load.what;
    EXPECT_EQ(title, "Error Message") << load.what;
    EXPECT_EQ(files_while_shown, (std::vector<std::string>{"load.bin", "qxlparms.cfg"})) << load.what;
    EXPECT_EQ(shown.rfind(unwrapped("Write of test capture file " + directory() + "\\yxzvq001.x"), 0), 0u)
        << load.what << ": " << shown;
    EXPECT_TRUE(shown.ends_with("failed")) << load.what << ": " << shown;
    EXPECT_EQ(state_field(), "Aborted           ") << load.what;
    EXPECT_FALSE(exists("yxzvq001.x$x")) << load.what;
  }
}

}  // namespace
