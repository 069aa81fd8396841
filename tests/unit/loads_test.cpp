/*
 * Runs the NIC and CPU loads on a fixture station and checks the capture record, the messages and
 * the state field after each way a run can end: full length, short read, missing file and Esc.
 * Keys are queued before the call because a load returns only once it has ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "loads/cpu_test.h"
#include "loads/nic_test.h"
#include "params/test_parameters.h"
#include "platform/ui/keys.h"
#include "shell/program_state.h"
#include "support/station_fixture.h"

namespace {

class Loads : public StationFixture {
 protected:
  // Always 18 cells, so expected states carry trailing blanks.
  std::string state_field() const { return text_at(61, 19, 18); }
};

TEST_F(Loads, NicLoadRewindsBeforeABlockNoLongerFits) {
  use_load_file(2 * 4096 + 100);  // without a rewind the third read would come up short
  EXPECT_EQ(run_nic_test(0), 0);
  // 400 reads of 4096 bytes in a time counted as one second: 400 * 4096 * 8 = 13107200 bits per
  // second and 0.00250 s per read.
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
  // Already waiting when the load starts, so the run stops far short of its 60 seconds.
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
  // The plain key must be passed over; only the Esc behind it stops the load.
  input().push_key('a');
  input().push_key(ui::key::escape);
  run_cpu_test(60000);
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  // Unlike the NIC load, a stopped CPU load ends as "Done", so only the missing record tells the
  // two endings apart.
  EXPECT_EQ(state_field(), "Done              ");
}

}  // namespace
