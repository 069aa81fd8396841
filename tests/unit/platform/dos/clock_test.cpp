/*
 * Exercises keyboard polling, assertion output, path lookup and the clocks against the real
 * process and real time. The keyboard test installs a counting key source and compares its polls
 * with the time that passed. The clock tests sleep for real, so they check lower bounds and
 * tolerances, not exact durations.
 */
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <regex>

#include "platform/dos/assertion.h"
#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "platform/fileserver/program_image.h"

namespace {

// Installed as the key source while it lives, so it must outlive the key calls under test. take()
// does not check for zero and relies on a key being there. wait() adds a key at once instead of
// blocking, which lets read_key return.
class CountingKeys final : public dos::KeySource {
 public:
  CountingKeys() { dos::set_key_source(this); }
  ~CountingKeys() override { dos::set_key_source(nullptr); }
  bool poll() override {
    ++polls;
    return waiting > 0;
  }
  dos::KeyCode take() override {
    --waiting;
    return 'k';
  }
  void wait(int32_t) override { ++waiting; }
  int polls = 0;
  int waiting = 0;
};

int64_t coarse_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

TEST(KeyWaiting, PollsForRealAtMostOnceAMillisecond) {
  CountingKeys keys;
  const int64_t start = coarse_ms();
  for (int i = 0; i < 100000; ++i) dos::key_waiting();
  const int64_t span = coarse_ms() - start;
  EXPECT_GE(keys.polls, 1);
  // The 2 spare polls cover the first call and a partly elapsed millisecond: a loop spanning 7 ms
  // may poll 9 times.
  EXPECT_LE(keys.polls, span + 2);

  // A sleep and a key read each make the next call look again at once.
  keys.waiting = 1;
  dos::sleep_ms(1);
  EXPECT_TRUE(dos::key_waiting());
  EXPECT_EQ(dos::read_key(), 'k');
  // take() has brought waiting back to 0, so true here would be an answer kept from before the
  // read.
  EXPECT_FALSE(dos::key_waiting());
  // read_key waits for a key when none is there.
  EXPECT_EQ(dos::read_key(), 'k');
}

TEST(DosServices, AssertionMessageThenAbort) {
  EXPECT_DEATH(DOS_ASSERT(1 + 1 == 3), "^Assertion failed: 1 \\+ 1 == 3, file .*clock_test\\.cpp, line [0-9]+\n$");
}

TEST(DosServices, ExecutablePathAndLocalTime) {
  const std::string path = fileserver::executable_path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(dos::file_exists(path));
  EXPECT_TRUE(std::regex_match(dos::local_asctime(),
                               std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n")));
}

TEST(DosServices, RealClockSleepsAtLeastTheTimeAsked) {
  const dos::ClockReading start = dos::read_clock();
  dos::sleep_ms(20);
  const dos::ClockReading end = dos::read_clock();
  // The millisecond difference may be negative: 5 s 990 to 6 s 012 gives 1000 - 978 = 22.
  EXPECT_GE((end.seconds - start.seconds) * 1000 + (end.millis - start.millis), 20);
  EXPECT_GE(start.millis, 0);
  EXPECT_LE(start.millis, 999);
}

// The histograms' clock is a scaled counter where the kernel trusts one: it
// must measure what the monotonic clock measures, whichever it reads.
TEST(DosServices, OperationClockKeepsTheMonotonicClocksRate) {
  // Both clocks are read in the same order before and after the sleep, so the gap between the two
  // reads largely cancels out.
  const int64_t clock_before = dos::operation_clock_ns(), monotonic_before = dos::monotonic_ns();
  dos::sleep_ms(30);
  const int64_t clock_after = dos::operation_clock_ns(), monotonic_after = dos::monotonic_ns();
  const double rate =
      static_cast<double>(clock_after - clock_before) / static_cast<double>(monotonic_after - monotonic_before);
  EXPECT_NEAR(rate, 1.0, 0.01) << (dos::operation_clock_reads_counter() ? "time-stamp counter" : "monotonic clock");
}
