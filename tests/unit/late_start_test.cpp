/*
 * Drives the stamping of held lock files and the wait mode of a station that starts while a test
 * is already running. Two clocks are in play: FakeClock decides when a stamp or a poll is due and
 * moves only when a test calls sleep_ms, while file ages come from real modification times, which
 * make_old sets back. Most tests therefore age a file, move the fake clock, call the function
 * under test and look at the age again. LateStation runs the whole wait loop and steers it from a
 * hook on the fake sleep.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "coord/live_test.h"
#include "coord/wait_mode.h"
#include "station/parameter_record.h"
#include "platform/dos/lock_stamps.h"
#include "platform/dos/server_clock.h"
#include "support/fake_time.h"
#include "support/station_fixture.h"
#include "support/temp_lan.h"

using testing_support::FakeClock;

namespace {

namespace fs = std::filesystem;

class LockStamps : public TempLan {
 protected:
  void TearDown() override {
    // The held files are kept by free functions outside the fixture, so a hold left here would
    // carry over into the next test. Both kinds are let go: those taken through stamp_test_locks
    // and the one a test holds directly.
    stop_stamping_test_locks();
    dos::release_stamped(dir() + "/lock");
    TempLan::TearDown();
  }
  // Seconds since the file's last modification, by this machine's clock.
  double age_of(const std::string& name) const {
    // A file dated ahead of the clock gives a negative age.
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - fs::last_write_time(lan->file(name)))
        .count();
  }
  void make_old(const std::string& name, int seconds_ago) const {
    fs::last_write_time(lan->file(name), fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  FakeClock clock;
};

TEST_F(LockStamps, AHeldFileIsStampedAtOnceThenEachPeriodAndStaysEmpty) {
  put("lock");
  make_old("lock", 120);
  dos::hold_stamped(dir() + "/lock");
  EXPECT_LT(age_of("lock"), 5);

  // Aged again, so that a stamp shows as a drop from 120 seconds to nearly 0.
  make_old("lock", 120);
  // One millisecond short of the period, so the call below must leave the file old; the single
  // millisecond after it makes the stamp due.
  clock.sleep_ms(dos::stamp_period_ms - 1);
  dos::stamp_held_files();
  EXPECT_GT(age_of("lock"), 100) << "stamped before its period";
  clock.sleep_ms(1);
  dos::stamp_held_files();
  EXPECT_LT(age_of("lock"), 5);
  EXPECT_EQ(bytes_of("lock"), "");

  dos::release_stamped(dir() + "/lock");
  make_old("lock", 120);
  clock.sleep_ms(dos::stamp_period_ms);
  dos::stamp_held_files();
  EXPECT_GT(age_of("lock"), 100) << "stamped after its release";
}

TEST_F(LockStamps, AFileGoneOrReplacedByALinkOrAFifoIsLeftAlone) {
  put("lock");
  dos::hold_stamped(dir() + "/lock");
  // The file goes while it is still held. A stamp that opened it with permission to create would
  // bring back a lock its owner had removed.
  fs::remove(lan->file("lock"));
  clock.sleep_ms(dos::stamp_period_ms);
  dos::stamp_held_files();
  EXPECT_FALSE(exists("lock")) << "a stamp made the file again";

  put("data", "measured");
  // The held name now leads to another file, whose bytes must come through a due stamp unchanged.
  fs::create_symlink(lan->file("data"), lan->file("lock"));
  clock.sleep_ms(dos::stamp_period_ms);
  dos::stamp_held_files();
  EXPECT_EQ(bytes_of("data"), "measured");

  fs::remove(lan->file("lock"));
  // Opening a FIFO can block until its other end is opened, and nobody opens it here, so a
  // blocking open would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(lan->file("lock").c_str(), 0600), 0);
  clock.sleep_ms(dos::stamp_period_ms);
  dos::stamp_held_files();
  EXPECT_TRUE(dos::stamp_of(dir() + "/lock").has_value()) << "a FIFO is opened without waiting for a writer";
}

TEST_F(LockStamps, WaitsAreCutAtTheNextStampOnlyWhileAFileIsHeld) {
  // With nothing held the wait comes back as asked, -1 included.
  EXPECT_EQ(dos::until_next_stamp(-1), -1);
  EXPECT_EQ(dos::until_next_stamp(5000), 5000);
  put("lock");
  dos::hold_stamped(dir() + "/lock");
  // With a hold the wait is the smaller of what was asked and what is left of the 2000 ms period,
  // and -1 sets no limit of its own. After 1500 ms, -1 gives 500 and 300 stays 300; after 2500 ms
  // the stamp is overdue and the result is 0, not -500.
  const struct {
    int32_t asked, after_ms, expected;
  } cases[] = {{-1, 0, 2000}, {500, 0, 500}, {5000, 0, 2000}, {-1, 1500, 500}, {300, 1500, 300}, {-1, 2500, 0}};
  for (const auto& c : cases) {
    // Holding the same file again starts its period afresh, so the sleeps of earlier cases do not
    // add up.
    dos::hold_stamped(dir() + "/lock");
    clock.sleep_ms(c.after_ms);
    EXPECT_EQ(dos::until_next_stamp(c.asked), c.expected) << c.asked << " after " << c.after_ms;
  }
}

TEST_F(LockStamps, TheServerClockIsReadFromAFileThatIsGoneAfterwards) {
  const auto now = dos::server_now(dir());
  ASSERT_TRUE(now.has_value());
  EXPECT_LT(std::abs(static_cast<double>(std::time(nullptr) - now->tv_sec)), 5);
  // The streamed front() is evaluated only when the check fails, that is, when there is an entry
  // to name.
  EXPECT_TRUE(lan->entries().empty()) << lan->entries().front();
  EXPECT_FALSE(dos::server_now(dir() + "/missing").has_value());
}

TEST_F(LockStamps, ATestIsLiveWhileEitherLockIsFreshByTheServerClock) {
  // Marks a lock file that does not exist, as opposed to one of some age.
  constexpr int none = 100000;
  // One fresh lock is enough, and freshness is bounded on both sides: 50 seconds old is live and
  // 70 is not, 30 seconds ahead is live and 120 ahead is not.
  const struct {
    int fileopt_age, evalopt_age;  // seconds, negative ahead of the clock
    bool live;
  } cases[] = {
      {none, none, false}, {0, none, true}, {none, 0, true}, {50, 50, true},    {70, none, false},   {none, 70, false},
      {120, 120, false},   {120, 5, true},  {5, 120, true},  {-30, none, true}, {-120, none, false}, {-120, 120, false},
  };
  for (const auto& c : cases) {
    // Both files go first, since a lock left by the case before would decide this one.
    for (const char* name : {"fileopt.sem", "evalopt.sem"}) fs::remove(lan->file(name));
    if (c.fileopt_age != none) {
      put("fileopt.sem");
      make_old("fileopt.sem", c.fileopt_age);
    }
    if (c.evalopt_age != none) {
      put("evalopt.sem");
      make_old("evalopt.sem", c.evalopt_age);
    }
    EXPECT_EQ(test_locks_live(), c.live) << c.fileopt_age << " " << c.evalopt_age;
  }
}

TEST_F(LockStamps, TheCoordinatorsLocksAreStampedWhereTheyWereTaken) {
  put("fileopt.sem");
  put("evalopt.sem");
  make_old("fileopt.sem", 120);
  make_old("evalopt.sem", 120);
  stamp_test_locks();
  EXPECT_TRUE(test_locks_live());
  // The common path changes between taking and releasing the locks. A release that built its paths
  // from the current value would miss the held files, and they would go on being stamped.
  test_parameters.common_path = dir() + "/moved";
  stop_stamping_test_locks();
  // Put back so that test_locks_live looks where the two files are.
  test_parameters.common_path = dir();
  make_old("fileopt.sem", 120);
  make_old("evalopt.sem", 120);
  clock.sleep_ms(dos::stamp_period_ms);
  dos::stamp_held_files();
  EXPECT_FALSE(test_locks_live()) << "still stamped after the release";
}

TEST_F(LockStamps, WaitModePassesTheRunningTestsFilesByUntilTheyAreGone) {
  for (const char* name : {"nttest.sem", "iot_yes.sem", "notest.sem", "STB001.SEM", "fileopt.sem"}) put(name);
  note_running_selections();
  // Only the two files that announce a test are noted, in sorted order; notest.sem, the station's
  // STB001.SEM and the lock are passed over.
  EXPECT_EQ(running_selections, (std::vector<std::string>{"iot_yes.sem", "nttest.sem"}));
  fs::remove(lan->file("notest.sem"));
  EXPECT_EQ(poll_next_test_selection().code, 0);
  fs::remove(lan->file("nttest.sem"));
  // A new selection appears while iot_yes.sem, noted at the start, is still there. It is held back
  // with code 0 until the last noted file is gone, and then reported as code 3.
  put("cbtest.sem");
  EXPECT_EQ(poll_next_test_selection().code, 0) << "the go signal of the running test is still there";
  fs::remove(lan->file("iot_yes.sem"));
  EXPECT_EQ(poll_next_test_selection().code, 3);
  EXPECT_TRUE(running_selections.empty());
}

TEST_F(LockStamps, FilesOfACoordinatorThatDiedAreClearedOnceItsLocksAreStale) {
  for (const char* name : {"nttest.sem", "fileopt.sem", "evalopt.sem"}) put(name);
  note_running_selections();
  // Moves only the fake clock, so a look at the locks falls due while their real modification
  // times are still fresh.
  clock.sleep_ms(lock_lifetime_s * 1000);
  EXPECT_EQ(poll_next_test_selection().code, 0);
  EXPECT_TRUE(exists("nttest.sem")) << "cleared while the locks were fresh";

  make_old("fileopt.sem", 120);
  make_old("evalopt.sem", 120);
  // The last look was at the poll above, so the next is due a full lifetime later; this stops 1 ms
  // before it.
  clock.sleep_ms(lock_lifetime_s * 1000 - 1);
  EXPECT_EQ(poll_next_test_selection().code, 0);
  EXPECT_TRUE(exists("nttest.sem")) << "looked again before a lifetime had passed";
  clock.sleep_ms(1);
  EXPECT_EQ(poll_next_test_selection().code, 0);
  for (const char* name : {"nttest.sem", "fileopt.sem", "evalopt.sem"}) EXPECT_FALSE(exists(name)) << name;
  EXPECT_TRUE(running_selections.empty());
}

class LateStation : public StationFixture {
 protected:
  FakeClock clock;
};

TEST_F(LateStation, ItsWaitingWindowSaysSoUntilTheRunningTestEnds) {
  use_load_file(3 * 4096);
  write_file("nttest.sem", "");
  note_running_selections();
  int sleeps = 0;
  std::string while_running;
  std::string after;
  // run_wait_mode does not return until it is given a key, so the scene is played from inside its
  // sleeps: the second one notes the text and ends the running test, the fourth notes the new text
  // and presses the key. The sleeps between leave the loop time to notice the removal.
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 2) {
      while_running = message_text();
      remove("nttest.sem");
    } else if (sleeps == 4) {
      after = message_text();
      input().push_key('k');
    }
  };
  run_wait_mode();
  EXPECT_EQ(while_running,
            "Waiting for test identification from Coordinator station\n\n"
            "A test started before this station is running.\n"
            "This station takes part from the next test on.");
  EXPECT_EQ(after, "Waiting for test identification from Coordinator station");
  EXPECT_FALSE(exists("yxzvq001.x$x")) << "the station ran the test that was running at its start";
}

}  // namespace
