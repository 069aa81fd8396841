#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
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

// A server's stamps: whole seconds or nanoseconds, lagging its clock by a
// kernel tick (0: none) at a phase, a round trip away.
struct StampCase {
  bool whole_seconds;
  int64_t tick_ms, phase_ms;
  int32_t round_trip_ms;
  std::string said() const {
    return (testing::Message() << (whole_seconds ? "whole seconds" : "nanoseconds") << ", tick " << tick_ms
                               << " ms, phase " << phase_ms << " ms, round trip " << round_trip_ms)
        .GetString();
  }
};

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
  const StampCase cases[] = {
      {true, 4, 3, 1}, {true, 10, 9, 2}, {true, 4, 0, 1}, {true, 0, 0, 6},
      {false, 4, 1, 1}, {false, 10, 7, 2}, {false, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said());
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

// Stations that learnt the server's clock each from stamps of its own, over
// histories of their own (a few seconds at least: a station just started
// knows too little for the stamps of one tick), sharpen their estimates before a start: at the
// server's next tick where it keeps whole seconds (its stamps lagging a tick
// or not), by two stamps at once where it keeps fractions. They then put one
// instant within two round trips of one another, each bound holding, and
// the stamps end by the moment given, however slow the server.
TEST(ServerClockEstimate, StationsSharpenedBeforeAStartAgreeWithinTwoRoundTrips) {
  const StampCase cases[] = {
      {true, 0, 0, 2}, {true, 4, 3, 1}, {true, 10, 2, 3}, {false, 0, 0, 1}, {true, 0, 0, 40},
  };
  // On the server's clock: the stations' own clocks start at 1000 s each.
  constexpr int64_t instant = 1'798'000'100'000'000'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said());
    std::vector<int64_t> errors;
    const struct {
      int32_t waited_ms;
      int64_t lead_ns;  // from the end of its wait to the instant
    } stations[] = {{7000, 1337 * ms}, {23000, 1451 * ms}, {61000, 1299 * ms}, {15000, 1703 * ms}};
    for (const auto& station : stations) {
      FakeClock clock;
      const int64_t waited_end_ns = (clock.now_ms() + station.waited_ms) * ms;
      FakeServerClock server(clock, instant - station.lead_ns - waited_end_ns, c.whole_seconds, c.round_trip_ms);
      server.set_stamp_tick(c.tick_ms * ms, c.phase_ms * ms);
      wait_ms(station.waited_ms);
      fileserver::pause_clock_refresh(true);
      const int64_t until = *fileserver::local_ns_at(instant) - 50 * ms;
      const std::optional<int64_t> begin = fileserver::sharpening_ns(dos::monotonic_ns());
      ASSERT_TRUE(begin);
      ASSERT_LT(*begin, until);
      dos::sleep_until_ns(*begin);
      fileserver::sharpen_server_clock(until);
      EXPECT_LE(dos::monotonic_ns(), until + c.round_trip_ms * ms);
      const int64_t error = *fileserver::local_ns_at(instant) - server.local_ns(instant);
      EXPECT_LE(std::abs(error), fileserver::server_clock_uncertainty_ns());
      errors.push_back(error);
    }
    if (c.round_trip_ms >= 40) continue;  // the slow server: its stamps end in time, which is all it shows
    const auto [low, high] = std::minmax_element(errors.begin(), errors.end());
    EXPECT_LE(*high - *low, 2 * c.round_trip_ms * ms);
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
