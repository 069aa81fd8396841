/*
 * Checks how a coordinator's locks are kept fresh by stamps, how other stations judge from those
 * stamps whether the coordinator still lives, and what a station does about a test that was
 * running before it started. Two clocks are at work: FakeClock decides when stamps and judgements
 * are due, while file ages come from real modification times, so sleeping on FakeClock ages no
 * file and the tests set old times by hand. Held files, running_selections and start_up_locks live
 * outside the fixtures, so a test has to release or empty what it filled. The last test runs the
 * whole of wait mode on a station that came late.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "coord/late_start.h"
#include "coord/wait_mode.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/lock_takeover.h"
#include "platform/fileserver/server_clock.h"
#include "station/locks.h"
#include "station/parameter_record.h"
#include "support/fake_time.h"
#include "support/lock_holders.h"
#include "support/station_fixture.h"
#include "support/temp_lan.h"

using testing_support::FakeClock;
using testing_support::leave_lock;

namespace {

namespace fs = std::filesystem;

class LockStamps : public TempLan {
 protected:
  // The list of held files outlives the fixture, so "lock" is released even if a test stopped
  // halfway; otherwise later tests in this process would find a file still due for stamps. Tests
  // that never held it pass through here too.
  void TearDown() override {
    fileserver::release_stamped(dir() + "/lock");
    TempLan::TearDown();
  }
  // Seconds since the file's last modification, by this machine's clock.
  double age_of(const std::string& name) const {
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - fs::last_write_time(lan->file(name)))
        .count();
  }
  // Moves the modification time back on the real file clock, the same one age_of reads. Tests call
  // it before the step under test, so that a fresh age afterwards can only come from a new stamp.
  void make_old(const std::string& name, int seconds_ago) const {
    fs::last_write_time(lan->file(name), fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  FakeClock clock;
};

TEST_F(LockStamps, AHeldFileIsStampedAtOnceThenEachPeriodAndStaysEmpty) {
  put("lock");
  make_old("lock", 120);
  // Holding stamps at once: the 120 s old file must be fresh before any period has passed.
  fileserver::hold_stamped(dir() + "/lock");
  EXPECT_LT(age_of("lock"), 5);

  make_old("lock", 120);
  // One millisecond short of the period nothing may be stamped; the single millisecond slept below
  // completes it. The file was made old again first, since the stamp from holding it would hide a
  // wrong one.
  clock.sleep_ms(fileserver::stamp_period_ms - 1);
  fileserver::stamp_held_files();
  EXPECT_GT(age_of("lock"), 100) << "stamped before its period";
  clock.sleep_ms(1);
  fileserver::stamp_held_files();
  EXPECT_LT(age_of("lock"), 5);
  // A stamp may change the modification time only, never the content.
  EXPECT_EQ(bytes_of("lock"), "");

  fileserver::release_stamped(dir() + "/lock");
  make_old("lock", 120);
  clock.sleep_ms(fileserver::stamp_period_ms);
  fileserver::stamp_held_files();
  EXPECT_GT(age_of("lock"), 100) << "stamped after its release";
}

TEST_F(LockStamps, AFileGoneOrReplacedByALinkOrAFifoIsLeftAlone) {
  put("lock");
  fileserver::hold_stamped(dir() + "/lock");
  // The file vanishes while it is still on the held list, as when another station clears it.
  // Stamping must not create it, or a lock would come back that nobody owns.
  fs::remove(lan->file("lock"));
  clock.sleep_ms(fileserver::stamp_period_ms);
  fileserver::stamp_held_files();
  EXPECT_FALSE(exists("lock")) << "a stamp made the file again";

  put("data", "measured");
  // A stamp that followed the link and wrote through it would damage the measured data behind it.
  fs::create_symlink(lan->file("data"), lan->file("lock"));
  clock.sleep_ms(fileserver::stamp_period_ms);
  fileserver::stamp_held_files();
  EXPECT_EQ(bytes_of("data"), "measured");

  fs::remove(lan->file("lock"));
  // Opening a FIFO can block until its other end is opened, so a plain open in the stamping or in
  // look_at_lock would hang here rather than fail an expectation.
  ASSERT_EQ(::mkfifo(lan->file("lock").c_str(), 0600), 0);
  clock.sleep_ms(fileserver::stamp_period_ms);
  fileserver::stamp_held_files();
  EXPECT_FALSE(fileserver::look_at_lock(dir() + "/lock").absent) << "a FIFO is opened without waiting for a writer";
}

TEST_F(LockStamps, WaitsAreCutAtTheNextStampOnlyWhileAFileIsHeld) {
  // With nothing held the wait asked for comes back as it is, -1 standing for a wait without
  // limit.
  EXPECT_EQ(fileserver::until_next_stamp(-1), -1);
  EXPECT_EQ(fileserver::until_next_stamp(5000), 5000);
  put("lock");
  fileserver::hold_stamped(dir() + "/lock");
  // With a period of 2000 ms, a wait of 5000 right after a stamp is cut to 2000, an unlimited one
  // 1500 ms later to 500, and one 2500 ms later to 0, not to a negative number that would read as
  // unlimited.
  const struct {
    int32_t asked, after_ms, expected;
  } cases[] = {{-1, 0, 2000}, {500, 0, 500}, {5000, 0, 2000}, {-1, 1500, 500}, {300, 1500, 300}, {-1, 2500, 0}};
  for (const auto& c : cases) {
    // Holding the file again stamps it and starts its period anew, so the time slept in earlier
    // rows does not add up.
    fileserver::hold_stamped(dir() + "/lock");
    clock.sleep_ms(c.after_ms);
    EXPECT_EQ(fileserver::until_next_stamp(c.asked), c.expected) << c.asked << " after " << c.after_ms;
  }
}

TEST_F(LockStamps, TheServerClockIsReadFromAFileThatIsGoneAfterwards) {
  const auto now = fileserver::server_now(dir());
  ASSERT_TRUE(now.has_value());
  EXPECT_LT(std::abs(static_cast<double>(std::time(nullptr) - now->tv_sec)), 5);
  // The probe file must not stay behind, where other stations would find it in the common path.
  EXPECT_TRUE(lan->entries().empty()) << lan->entries().front();
  EXPECT_FALSE(fileserver::server_now(dir() + "/missing").has_value());
}

// Start-up and every wait for other stations judge the locks alike: a lock
// whose mark is fresh by the server's clock is a live holder's and spares
// everything; so is a lock without a mark, however old.
TEST_F(LockStamps, TheCommonPathIsClearedOnlyWhenNoLockIsLiveByItsMark) {
  // Marks a lock that is not there; it lies far above the real ages in the table.
  constexpr int none = 100000;
  // Ages of 50 and -30 s count as live, 70 and -120 s as stale, so a mark too far ahead of the
  // clock is no better than an old one. One live mark is enough: 120 with 5 spares everything, the
  // stale lock's files included.
  const struct {
    int fileopt_age, evalopt_age, statopt_age;  // seconds, negative ahead of the clock
    bool cleared;
    bool marked = true;
  } cases[] = {
      {none, none, none, true}, {0, none, none, false},   {none, 0, none, false},    {50, 50, none, false},
      {70, none, none, true},   {none, 70, none, true},   {120, 120, none, true},    {120, 5, none, false},
      {5, 120, none, false},    {-30, none, none, false}, {-120, none, none, true},  {-120, 120, none, true},
      {120, 120, 5, false},     {none, 120, 120, true},   {120, 120, none, false, false},
      {3600, none, none, false, false},
  };
  const char* const names[] = {"fileopt.sem", "evalopt.sem", "statopt.sem"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileopt_age << " " << c.evalopt_age << " " << c.statopt_age
                                    << (c.marked ? "" : " unmarked"));
    const int ages[] = {c.fileopt_age, c.evalopt_age, c.statopt_age};
    // A spared case leaves its files behind, and they would decide the next one.
    for (const std::string& name : lan->entries()) fs::remove(lan->file(name));
    put("nttest.sem");
    std::vector<fs::file_time_type> planted(3);
    for (int i = 0; i < 3; ++i) {
      if (ages[i] == none) continue;
      leave_lock(dir(), names[i], ages[i], c.marked);
      // Read back after planting, so that the comparison below is with the time the file system
      // really stored.
      planted[i] = fs::last_write_time(lan->file(names[i]));
    }
    EXPECT_EQ(clear_unless_locks_live(), c.cleared);
    EXPECT_EQ(exists("nttest.sem"), !c.cleared);
    for (int i = 0; i < 3; ++i) {
      // A stale lock next to a live one matches neither branch: its modification time is left
      // unchecked, and only the count below covers it.
      if (c.cleared || ages[i] == none) {
        EXPECT_FALSE(exists(names[i])) << names[i] << " left behind";
      } else if (std::abs(ages[i]) < fileserver::lock_lifetime_s || !c.marked) {
        EXPECT_EQ(fs::last_write_time(lan->file(names[i])), planted[i]) << "a live holder's " << names[i] << " touched";
      }
    }
    // Each lock still there keeps its mark, if it had one.
    const std::size_t locks = exists("fileopt.sem") + exists("evalopt.sem") + exists("statopt.sem");
    // For ages 120 and 5 with marks this is 1 + 2 * 2 = 5 entries, for two unmarked locks 1 + 2 *
    // 1 = 3, and after a clearing 0.
    EXPECT_EQ(lan->entries().size(), exists("nttest.sem") + locks * (c.marked ? 2 : 1))
        << "a taken-over lock, its mark or a clock file left behind";
  }
}

TEST_F(LockStamps, EveryLockIsMarkedAndItsMarkStampedWhileHeldWhereItWasTaken) {
  const char* const names[] = {"fileopt.sem", "evalopt.sem", "statopt.sem"};
  for (const Lock lock : {Lock::parameters, Lock::evaluation, Lock::statistics}) ASSERT_TRUE(hold_lock(lock));
  std::vector<std::string> marks;
  for (const char* name : names) {
    marks.push_back(testing_support::lock_mark_of(dir(), name));
    ASSERT_TRUE(exists(marks.back())) << name << " unmarked";
  }
  const std::vector<fs::file_time_type> made = {fs::last_write_time(lan->file(names[0])),
                                                fs::last_write_time(lan->file(names[1])),
                                                fs::last_write_time(lan->file(names[2]))};
  // The common path changes while the locks are held, to a directory that does not exist. Stamps
  // and releases must go by the path each lock was taken under, or the old locks would stay
  // behind.
  test_parameters.common_path = dir() + "/moved";
  for (const std::string& mark : marks) make_old(mark, 120);
  clock.sleep_ms(fileserver::stamp_period_ms);
  fileserver::stamp_held_files();
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(age_of(marks[i]), 5) << marks[i];
    // Only the mark is stamped; the lock file keeps the time it was made.
    EXPECT_EQ(fs::last_write_time(lan->file(names[i])), made[i]) << "the lock changed while held: " << names[i];
  }
  for (const Lock lock : {Lock::parameters, Lock::evaluation, Lock::statistics}) EXPECT_TRUE(release_lock(lock));
  EXPECT_TRUE(lan->entries().empty()) << lan->entries().front() << " not released where it was taken";
  EXPECT_EQ(fileserver::until_next_stamp(-1), -1) << "still stamped after the release";
}

TEST_F(LockStamps, WaitModePassesTheRunningTestsFilesByUntilTheyAreGone) {
  // The unmarked fileopt.sem counts as live, so start-up clears nothing and notes the running test
  // instead. Of the files here only nttest.sem and iot_yes.sem are noted.
  for (const char* name : {"nttest.sem", "iot_yes.sem", "notest.sem", "STB001.SEM", "fileopt.sem"}) put(name);
  clear_or_note_running_test();
  EXPECT_EQ(running_selections, (std::vector<std::string>{"iot_yes.sem", "nttest.sem"}));
  fs::remove(lan->file("notest.sem"));
  EXPECT_EQ(poll_next_test_selection().code, 0);
  fs::remove(lan->file("nttest.sem"));
  // A new selection appears while a noted file is still there. It is held back until the last
  // noted file is gone, and only then reported, as code 3.
  put("cbtest.sem");
  EXPECT_EQ(poll_next_test_selection().code, 0) << "the go signal of the running test is still there";
  fs::remove(lan->file("iot_yes.sem"));
  EXPECT_EQ(poll_next_test_selection().code, 3);
  EXPECT_TRUE(running_selections.empty());
}

// Also when start-up found the locks but no selection (a coordinator in its
// comment dialog, or collecting): nobody else would ever clear them.
TEST_F(LockStamps, FilesOfACoordinatorThatDiedAreClearedOnceItsMarksAreStale) {
  for (const bool selection_at_start : {true, false}) {
    SCOPED_TRACE(selection_at_start);
    for (const char* name : {"fileopt.sem", "evalopt.sem"}) leave_lock(dir(), name, 0, true);
    if (selection_at_start) put("nttest.sem");
    clear_or_note_running_test();
    if (!selection_at_start) put("nttest.sem");
    // A full period passes, so the poll does judge the locks, but the marks are still fresh by the
    // real clock. This poll also starts the period that the next steps measure.
    clock.sleep_ms(lock_judgement_period_ms);
    poll_next_test_selection();
    EXPECT_TRUE(exists("nttest.sem")) << "cleared while the marks were fresh";

    for (const char* name : {"fileopt.sem", "evalopt.sem"}) make_old(testing_support::lock_mark_of(dir(), name), 120);
    clock.sleep_ms(lock_judgement_period_ms - 1);
    poll_next_test_selection();
    EXPECT_TRUE(exists("nttest.sem")) << "looked again before a judgement period had passed";
    clock.sleep_ms(1);
    EXPECT_EQ(poll_next_test_selection().code, 0);
    EXPECT_TRUE(lan->entries().empty()) << lan->entries().front();
    EXPECT_TRUE(running_selections.empty());
    // The remembered locks are dropped with the files, so a later coordinator is not judged by
    // them.
    EXPECT_FALSE(start_up_locks.has_value());
  }
}

// A coordinator killed mid-test never ends its test nor posts its I/O
// decision: the stations waiting for either clear its files once its marks
// are stale. A coordinator that marks nothing (another program's) is never
// judged by age: its I/O barrier, dialogs and batch runs may take any time.
// A test started by hand holds no lock and is never cleared.
TEST_F(LockStamps, WaitsForADeadCoordinatorEndOnceItsMarksAreStale) {
  // A cleared selection reads as an ended test, 1, for wait_until_gone, and as no go, 0, for
  // wait_io_decision, so the station does not start a load for a dead coordinator.
  const struct {
    const char* selection;
    std::function<int()> wait;
    int result;
  } cases[] = {
      {"nttest.sem", [] { return wait_until_gone("nttest.sem"); }, 1},
      {"iotest.sem", [] { return wait_io_decision(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    for (const char* name : {"fileopt.sem", "evalopt.sem"}) leave_lock(dir(), name, 0, true);
    for (const char* name : {c.selection, "BMAINGRP.SEM"}) put(name);
    const int64_t killed_at = clock.now_ms() + 30000;
    bool aged = false;
    // Stands in for the marks growing old, which FakeClock cannot do; aged keeps it to one time.
    clock.after_sleep = [&](int64_t now) {
      if (now < killed_at - fileserver::lock_lifetime_s * 1000 || aged) return;
      // The marks were stamped for the last time a lifetime before.
      for (const char* name : {"fileopt.sem", "evalopt.sem"})
        make_old(testing_support::lock_mark_of(dir(), name), fileserver::lock_lifetime_s + 1);
      aged = true;
    };
    EXPECT_EQ(c.wait(), c.result);
    EXPECT_GE(clock.now_ms(), killed_at - fileserver::lock_lifetime_s * 1000);
    // The locks are judged once a period, so the clearing may come up to one period late.
    EXPECT_LE(clock.now_ms(), killed_at + lock_judgement_period_ms);
    EXPECT_TRUE(lan->entries().empty()) << lan->entries().front();
  }

  // Its locks made 30 s before the selection, the stations' files long built.
  const char* const unmarked_files[] = {"fileopt.sem", "evalopt.sem", "iotest.sem", "STB001.SEM", "STS001.SEM"};
  leave_lock(dir(), "fileopt.sem", 150, false);
  leave_lock(dir(), "evalopt.sem", 150, false);
  for (const char* name : {"iotest.sem", "STB001.SEM", "STS001.SEM"}) leave_lock(dir(), name, 120, false);
  // Twenty judgements pass before the decision, each of them a chance to clear the unmarked files
  // wrongly.
  const int64_t decided_at = clock.now_ms() + 20 * lock_judgement_period_ms;
  bool all_there = false;
  clock.after_sleep = [&](int64_t now) {
    if (now < decided_at || all_there) return;
    // Looked at just before the go signal is posted: had the files been cleared earlier, all_there
    // would stay false.
    all_there = std::all_of(std::begin(unmarked_files), std::end(unmarked_files), [this](const char* n) { return exists(n); });
    put("iot_yes.sem");
  };
  EXPECT_EQ(wait_io_decision(), 1);
  EXPECT_TRUE(all_there) << "an unmarked coordinator's test was cleared";
  // Nothing cleared these files, and their locks must go before the next part, which needs a
  // selection without any lock.
  for (const std::string& name : lan->entries()) fs::remove(lan->file(name));

  put("nttest.sem");
  const int64_t ended_at = clock.now_ms() + 10 * lock_judgement_period_ms;
  bool there_until_ended = false;
  // The hook itself ends the test after ten periods. If the wait had cleared the file earlier, it
  // would return before this point and leave there_until_ended false.
  clock.after_sleep = [&](int64_t now) {
    if (now < ended_at || there_until_ended) return;
    there_until_ended = exists("nttest.sem");
    fs::remove(lan->file("nttest.sem"));
  };
  wait_until_gone("nttest.sem");
  EXPECT_TRUE(there_until_ended) << "a test started by hand was cleared";
}

class LateStation : public StationFixture {
 protected:
  FakeClock clock;
};

TEST_F(LateStation, ItsWaitingWindowSaysSoUntilTheRunningTestEnds) {
  use_load_file(3 * 4096);
  write_file("nttest.sem", "");
  // Without a mark this lock is taken as live, so nttest.sem is noted as a running test and not
  // cleared at start-up.
  write_file("fileopt.sem", "");
  clear_or_note_running_test();
  int sleeps = 0;
  std::string while_running;
  std::string after;
  // The second sleep reads the window and ends the running test; the fourth reads it again, which
  // leaves wait mode a poll in between to notice and redraw, and then presses a key to leave.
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
