#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "coord/coordinator.h"
#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "params/test_parameters.h"
#include "shell/program_state.h"
#include "support/fake_time.h"
#include "support/screen_fixture.h"

namespace {

using testing_support::FakeClock;

// A coordinated test of length 0 in a batch statement for this station's
// group, so no comment is asked for.
class CoordinatedTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    test_parameters = TestParameters{};
    test_parameters.test_length_min = 0;
    test_parameters.variance_sec = 0;
    station_identity = StationIdentity{"001", "MAINGRP", "BMAINGRP.SEM"};
    write_file("BMAINGRP.SEM", "");
    write_file("load.bin", std::string(8192, 'x'));
    program_path = directory() + "/load.bin";
  }

  bool has(const char* name) const { return std::filesystem::exists(std::filesystem::path(directory()) / name); }
};

// The coordinator's own load of length 0 ends within a few milliseconds; the
// stations, polling every 300 ms, must still find the selection.
TEST_F(CoordinatedTest, AShortTestKeepsItsSelectionLongEnoughForEveryStationToPoll) {
  const struct {
    int16_t code;
    const char* selection;
  } cases[] = {{test_nic, "nttest.sem"}, {test_cpu, "cbtest.sem"}};
  for (const auto& c : cases) {
    FakeClock clock;
    const int64_t start = clock.now_ms();
    std::optional<int64_t> last_seen;
    clock.after_sleep = [&](int64_t now) {
      if (has(c.selection)) last_seen = now;
    };
    run_coordinated_test(c.code);
    ASSERT_TRUE(last_seen.has_value()) << c.selection;
    EXPECT_GE(*last_seen - start, 2000) << c.selection;
    EXPECT_FALSE(has(c.selection)) << c.selection;
    EXPECT_FALSE(has("yxzvq001.x$x")) << c.selection << ": the own record is collected";
  }
}

}  // namespace
