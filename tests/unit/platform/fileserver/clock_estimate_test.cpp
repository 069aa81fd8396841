#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/fileserver/server_clock.h"
#include "station/parameter_record.h"
#include "station/timing.h"
#include "support/fake_server_clock.h"
#include "support/fake_time.h"
#include "support/temp_dir.h"
#include "support/temp_lan.h"

using testing_support::FakeClock;
using testing_support::FakeServerClock;

namespace {

constexpr int64_t ms = 1'000'000;

}  // namespace

// A station waits, stamping its clock file in the heartbeat; an instant on
// the server's clock then falls on its own clock within a few milliseconds,
// whether the server keeps whole seconds (sshfs) or nanoseconds.
TEST(ServerClockEstimate, MapsAnInstantWithinAFewMillisecondsOnCoarseAndFineClocks) {
  const struct {
    bool whole_seconds;
    int64_t offset_ns;  // the server's clock ahead of the station's
    int32_t round_trip_ms;
    int32_t waited_ms;
  } cases[] = {
      {true, 1'798'000'000'123'456'789, 2, 15000},
      {true, 1'798'000'000'999'000'000, 1, 15000},
      {true, 1'798'000'000'000'400'000, 6, 60000},
      {false, 1'798'000'000'123'456'789, 2, 1000},
      {false, -3'700'000'000, 10, 1000},  // a station whose clock is ahead of the server's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.whole_seconds ? "whole seconds" : "nanoseconds") << ", offset "
                                    << c.offset_ns << ", round trip " << c.round_trip_ms);
    FakeClock clock;
    FakeServerClock server(clock, c.offset_ns, c.whole_seconds, c.round_trip_ms);
    wait_ms(c.waited_ms);
    const int64_t instant = server.server_now_ns() + 1500 * ms;
    const std::optional<int64_t> local = fileserver::local_ns_at(instant);
    ASSERT_TRUE(local);
    // Room for the server's tick: in whole seconds its middle is taken, with fractions the stamps' own time.
    const int64_t tick = fileserver::ClockEstimate::coarse_lag_ns;
    EXPECT_NEAR(static_cast<double>(*local - server.local_ns(instant)), 0.0,
                static_cast<double>(4 * ms + (c.whole_seconds ? tick / 2 : 0)));
    EXPECT_LE(fileserver::server_clock_uncertainty_ns(), (c.whole_seconds ? tick / 2 : tick) + (4 + c.round_trip_ms / 2) * ms);
  }
}

// A server's file times lag its clock by up to a kernel tick: no stamp
// tells by how much when they hold whole seconds, and stamps with fractions
// tell it only as they disagree. Whatever the lag, the bound holds the
// estimate's true error, from the first stamps to a minute on.
TEST(ServerClockEstimate, TheBoundHoldsTheTrueErrorWhenStampsLagByATick) {
  const struct {
    bool whole_seconds;
    int64_t tick_ms, phase_ms;
    int32_t round_trip_ms;
  } cases[] = {
      {true, 4, 3, 1}, {true, 10, 9, 2}, {true, 4, 0, 1}, {true, 0, 0, 6},
      {false, 4, 1, 1}, {false, 10, 7, 2}, {false, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.whole_seconds ? "whole seconds" : "nanoseconds") << ", tick " << c.tick_ms
                                    << " ms, phase " << c.phase_ms << " ms, round trip " << c.round_trip_ms);
    FakeClock clock;
    FakeServerClock server(clock, 1'798'000'000'123'456'789, c.whole_seconds, c.round_trip_ms);
    server.set_stamp_tick(c.tick_ms * ms, c.phase_ms * ms);
    for (const int32_t waited_ms : {1000, 5000, 20000, 60000}) {
      wait_ms(waited_ms);
      const int64_t instant = server.server_now_ns() + 1500 * ms;
      const std::optional<int64_t> local = fileserver::local_ns_at(instant);
      ASSERT_TRUE(local);
      EXPECT_LE(std::abs(*local - server.local_ns(instant)), fileserver::server_clock_uncertainty_ns())
          << "after " << waited_ms << " ms more";
    }
  }
}

TEST(ServerClockEstimate, NothingIsKnownBeforeTheFirstStamp) {
  FakeClock clock;
  EXPECT_FALSE(fileserver::local_ns_at(0));
  EXPECT_FALSE(fileserver::server_ns_at(0));
}

// A few stamps to learn the clock, then one a refresh period; none while
// paused, as during a load.
TEST(ServerClockEstimate, RefreshCostsOneStampEveryTenSecondsAfterTheFirstFew) {
  FakeClock clock;
  FakeServerClock server(clock, 1'798'000'000'000'000'000, true);
  wait_ms(60000);
  const int first_minute = server.stamps();
  EXPECT_LE(first_minute, 8 + 6);
  wait_ms(600000);
  EXPECT_LE(server.stamps() - first_minute, 60 + 1);
  EXPECT_GE(server.stamps() - first_minute, 60 - 1);
  fileserver::pause_clock_refresh(true);
  const int before_pause = server.stamps();
  wait_ms(60000);
  EXPECT_EQ(server.stamps(), before_pause);
}

// A server whose clock is set meanwhile contradicts what the earlier stamps
// said: the estimate follows the server, within the refresh's budget.
TEST(ServerClockEstimate, FollowsAServerClockThatWasSet) {
  for (const bool whole_seconds : {true, false}) {
    SCOPED_TRACE(whole_seconds ? "whole seconds" : "nanoseconds");
    FakeClock clock;
    FakeServerClock server(clock, 1'798'000'000'000'000'000, whole_seconds);
    wait_ms(30000);
    server.set_offset_ns(1'798'000'002'500'000'000);
    wait_ms(120000);
    const int64_t instant = server.server_now_ns();
    const std::optional<int64_t> local = fileserver::local_ns_at(instant);
    ASSERT_TRUE(local);
    EXPECT_NEAR(static_cast<double>(*local - server.local_ns(instant)), 0.0,
                static_cast<double>(4 * ms + fileserver::ClockEstimate::coarse_lag_ns / 2));
  }
}

namespace {

class ServerTimeNow : public TempLan {};

}  // namespace

// The server's time now, for the common path, comes from the estimate and
// asks the server nothing; at its earliest, so that a stamp the server
// makes later is never earlier. Elsewhere the server stamps a file: a time
// the station sets itself (sshfs fills in the station's clock) would tell
// nothing of the server's.
TEST_F(ServerTimeNow, IsTheEstimatesEarliestOnTheCommonPathAndAStampElsewhere) {
  FakeClock clock;
  FakeServerClock server(clock, 1'798'000'000'123'456'789, true);
  wait_ms(60000);
  const int stamps = server.stamps();
  const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
  ASSERT_TRUE(now);
  EXPECT_EQ(server.stamps(), stamps);
  const int64_t error = fileserver::timespec_ns(*now) - server.server_now_ns();
  EXPECT_LE(error, 0);
  EXPECT_GE(error, -4 * ms);

  lan->write("elsewhere/.keep", "");
  const std::optional<std::timespec> there = fileserver::server_now(dir() + "/elsewhere");
  ASSERT_TRUE(there);
  EXPECT_EQ(server.stamps(), stamps + 1);
  EXPECT_EQ(fileserver::timespec_ns(*there), server.server_now_ns() / 1'000'000'000 * 1'000'000'000)
      << "the stamp, whole seconds on this server";
}
