/*
 * Checks the elapsed-time arithmetic and the waiting loop, the latter on a fake clock whose sleeps
 * can end early or late, and once on the real one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "station/timing.h"
#include "support/fake_time.h"

using testing_support::FakeClock;

// In the last case the seconds differ by 1 after wrapping, and 1 * 1000 + (0 - 999) gives 1 ms.
TEST(ElapsedMs, SecondsAndMillisecondsAsSigned32Bits) {
  const struct {
    dos::ClockReading start, now;
    int32_t elapsed;
  } cases[] = {
      {{10, 900}, {11, 100}, 200},
      {{11, 100}, {10, 900}, -200},
      {{5, 0}, {5, 0}, 0},
      {{0, 0}, {600, 0}, 600000},
      {{INT32_MAX, 999}, {INT32_MIN, 0}, 1},  // the seconds counter wraps
  };
  for (const auto& c : cases) EXPECT_EQ(elapsed_ms(c.start, c.now), c.elapsed);
}

TEST(WaitMs, SleepsUntilTheDeadline) {
  const struct {
    int32_t ms;
    int32_t most_per_sleep;  // a sleep may end early
    int32_t extra_per_sleep;  // or late
    int64_t waited;
    int sleeps;
  } cases[] = {
      {1500, INT32_MAX, 0, 1500, 1},
      {1500, 100, 0, 1500, 15},
      {1500, INT32_MAX, 7, 1507, 1},
      {0, INT32_MAX, 0, 0, 0},
      {-5, INT32_MAX, 0, 0, 0},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    // Capped at 100 ms a sleep, a wait of 1500 takes 15 sleeps; with 7 ms of overrun, one sleep
    // ends at 1507.
    clock.step = [&c](int32_t asked) { return std::min(asked, c.most_per_sleep) + c.extra_per_sleep; };
    const int64_t start = clock.now_ms();
    wait_ms(c.ms);
    EXPECT_EQ(clock.now_ms() - start, c.waited) << c.ms;
    EXPECT_EQ(clock.sleeps(), c.sleeps) << c.ms;
    // One reading sets the deadline and one follows each sleep, so a zero or negative wait reads
    // the clock once.
    EXPECT_EQ(clock.readings(), c.sleeps + 1) << c.ms;
  }
}

TEST(WaitMs, RealClockWaitsAtLeastTheTimeAsked) {
  timespec before{}, after{};
  clock_gettime(CLOCK_MONOTONIC, &before);
  wait_ms(30);
  clock_gettime(CLOCK_MONOTONIC, &after);
  // Only a lower bound, as a real sleep may overrun by any amount.
  EXPECT_GE((after.tv_sec - before.tv_sec) * 1000 + (after.tv_nsec - before.tv_nsec) / 1'000'000, 30);
}
