#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loads/capture.h"
#include "loads/cpu_load.h"
#include "loads/nic_load.h"
#include "platform/ui/keys.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "support/faulty_files.h"
#include "support/station_fixture.h"

namespace {

class Loads : public StationFixture {
 protected:
  std::string state_field() const { return text_at(61, 19, 18); }
  // A message as shown, whatever blanks and line ends its wrapping took or
  // left, and whatever a line too long for the window lost at its end.
  static std::string unwrapped(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  }
};

TEST_F(Loads, NicLoadRewindsBeforeABlockNoLongerFits) {
  use_load_file(2 * 4096 + 100);  // without a rewind the third read would come up short
  EXPECT_EQ(run_nic_test(0), 0);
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
  input().push_key('a');
  input().push_key(ui::key::escape);
  run_cpu_test(60000);
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  EXPECT_EQ(state_field(), "Done              ");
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
