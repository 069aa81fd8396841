#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "coord/coordinator.h"
#include "coord/run_summary.h"
#include "coord/wait_mode.h"
#include "platform/ui/keys.h"
#include "results/raw_data.h"
#include "results/statistics.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/run_description.h"
#include "station/run_record.h"
#include "station/semaphores.h"
#include "station/timing.h"
#include "support/lock_holders.h"
#include "support/fake_server_clock.h"
#include "support/fake_time.h"
#include "support/faulty_files.h"
#include "support/other_user.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace key = ui::key;

class Coordinator : public StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    use_load_file(4096);
  }
  // The Test Setup dialog's answer: a comment, then Ok; extra keys follow it.
  void answer_comment(std::string comment, std::vector<dos::KeyCode> after = {}) {
    // Comment and keys are captured by value because the lambda runs later, when the dialog is
    // open and the caller's arguments may be gone. The title is read at that moment, before any
    // key can close the dialog.
    answers.push_back([this, comment, after] {
      dialog_title = message_title_of_dialog();
      type(comment);
      input().push_key(key::alt('o'));
      for (dos::KeyCode k : after) input().push_key(k);
    });
  }
  std::string message_title_of_dialog() const { return text_at(17, 7, 46); }
  std::vector<std::string> raw_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(bytes_of("raw.dat"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool locks_free() const { return !exists("fileopt.sem") && !exists("evalopt.sem"); }
  std::string dialog_title;
};

TEST_F(Coordinator, CancelledCommentCreatesNothingAndReleasesTheLocks) {
  // Esc at the comment comes before anything is posted, so there is no selection to withdraw, only
  // the locks to release.
  answers.push_back([this] { input().push_key(key::escape); });
  coordinator_menu_action(test_nic);
  EXPECT_FALSE(exists("nttest.sem"));
  EXPECT_TRUE(locks_free());
  EXPECT_FALSE(exists("raw.dat"));
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
}

TEST_F(Coordinator, NicTestRunsCollectsAndRemovesALeftoverSelection) {
  write_file("nttest.sem", "");
  answer_comment("first run");
  coordinator_menu_action(test_nic);
  EXPECT_NE(dialog_title.find("Test Comment"), std::string::npos);
  // The leftover file costs this one message because the selection cannot be made anew. The test
  // still runs, and it removes the old file at the end.
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"), as_shown("\nProblem starting test stations")));
  EXPECT_FALSE(exists("nttest.sem"));
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  EXPECT_TRUE(locks_free());
  const std::vector<std::string> lines = raw_lines();
  // The 20 header lines have indexes 0 to 19, so this station's record is at 20.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[17], "Comment    :\t first run \r");
  EXPECT_EQ(lines[18], "Test Type  :\t NIC Throughput\r");
  EXPECT_EQ(lines[20], "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r");
  EXPECT_EQ(text_at(61, 19, 4), "Done");
}

// The coordinator's own load of length 0 ends within milliseconds; stations
// polling every 300 ms must still find the selection.
TEST_F(Coordinator, AShortTestKeepsItsSelectionLongEnoughForEveryStationToPoll) {
  write_file("BMAINGRP.SEM", "");  // a batch statement for this group: no comment asked
  for (const auto& [code, selection] : {std::pair{test_nic, "nttest.sem"}, std::pair{test_cpu, "cbtest.sem"}}) {
    testing_support::FakeClock clock;
    const int64_t start = clock.now_ms();
    // Starting at the start time makes a selection that was never seen give a difference of 0,
    // which fails the check below.
    int64_t last_seen = start;
    clock.after_sleep = [&, selection = selection](int64_t now) {
      if (exists(selection)) last_seen = now;
    };
    run_coordinated_test(code);
    // At one poll every 300 ms, 2000 ms leaves a station at least six chances to find the
    // selection.
    EXPECT_GE(last_seen - start, 2000) << selection;
    EXPECT_FALSE(exists(selection)) << selection;
  }
}

// The start file is there before the selection, the coordinator's own load
// starts at its instant, and what each station saw of its run goes beside
// raw.dat under the header's offset and date; raw.dat is as it always was.
TEST_F(Coordinator, PostsTheInstantBeforeTheSelectionAndKeepsTheRunsBesideTheRawData) {
  constexpr int64_t ms = 1'000'000;
  write_file("raw.dat", "an earlier test\r\n");
  write_file("BMAINGRP.SEM", "");
  testing_support::FakeClock clock;
  timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  const int64_t real_ns = int64_t{real.tv_sec} * 1'000'000'000 + real.tv_nsec;
  testing_support::FakeServerClock server(clock, real_ns - clock.now_ms() * ms, false);
  wait_ms(5000);
  std::optional<std::string> start_file;
  clock.after_sleep = [&](int64_t) {
    if (start_file || !exists("nttest.sem")) return;
    start_file = exists(".tessaron-start.001") ? bytes_of(".tessaron-start.001") : "";
    // Another station saw the selection and ran its load of length 0 at the instant too, 3 ms late.
    const std::size_t line = start_file->find("\r\n") + 2;
    const std::optional<int64_t> instant = parse_seconds(start_file->substr(line, start_file->find("\r\n", line) - line));
    ASSERT_TRUE(instant) << *start_file;
    RunRecord other;
    other.station = "002";
    other.instant_ns = instant;
    other.offset_ns = 3 * ms;
    other.start_ns = *instant;
    other.end_ns = *instant;
    write_file("yxzvq002.run", run_record_line(other) + "\r\n");
    write_capture("002", "002\t200\r\n");
  };
  run_coordinated_test(test_nic);

  ASSERT_TRUE(start_file);
  EXPECT_TRUE(start_file->starts_with("nttest.sem\r\n")) << "posted before the selection: " << *start_file;
  EXPECT_FALSE(exists(".tessaron-start.001")) << "withdrawn with the selection";
  const std::vector<std::string> lines = raw_lines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[1], "@@@\r");
  EXPECT_EQ(lines[21].substr(0, 4), "001\t");
  EXPECT_EQ(lines[22], "002\t200\r");

  const std::string runs = bytes_of("raw.dat.runs");
  const std::string key = "@@@\t17\t" + lines[2].substr(0, lines[2].size() - 1) + "\r\n";
  ASSERT_TRUE(runs.starts_with(key)) << runs;
  std::string why;
  const std::size_t second = runs.find("\r\n", key.size()) + 2;
  const std::optional<RunRecord> own = parse_run_record(runs.substr(key.size(), second - 2 - key.size()), why);
  ASSERT_TRUE(own) << why;
  EXPECT_EQ(own->station, "001");
  ASSERT_TRUE(own->offset_ns);
  EXPECT_LT(std::abs(*own->offset_ns), 2 * ms) << "the own load started at the instant";
  EXPECT_TRUE(runs.substr(second).starts_with("002\tinstant=")) << runs;
  EXPECT_FALSE(exists("yxzvq002.run"));
  EXPECT_TRUE(run_summary().starts_with("All 2 stations ")) << run_summary();
  EXPECT_NE(run_summary().find("within 3.0 ms, clocks +-"), std::string::npos) << run_summary();
  EXPECT_EQ(text_at(1, 21, static_cast<int>(run_summary().size())), run_summary()) << "on the progress line after the test";
}

TEST_F(Coordinator, HeldLocksRefuseTheCommand) {
  // The locks are taken in this order. In the second case fileopt.sem is already ours when
  // evalopt.sem turns out to be held, so it has to be given back. Both files are newly written and
  // so do not count as stale.
  const struct {
    const char* held;
    const char* message;
  } cases[] = {
      {"fileopt.sem", "\nUnable to execute this test while another station\nis accessing parameter file\n"},
      {"evalopt.sem", "\nEVAL option used at other work station\n"},
  };
  for (const auto& c : cases) {
    acknowledged.clear();
    write_file(c.held, "");
    coordinator_menu_action(test_nic);
    ASSERT_EQ(acknowledged.size(), 1u) << c.held;
    EXPECT_EQ(acknowledged[0].second, as_shown(c.message));
    EXPECT_TRUE(exists(c.held)) << "another station's lock stays";
    EXPECT_EQ(exists("fileopt.sem"), std::string(c.held) == "fileopt.sem") << "our parameter lock is released";
    EXPECT_FALSE(exists("nttest.sem"));
    remove(c.held);
  }
}

// Files a station left when it was killed: its locks' marks stamped last two minutes ago.
TEST_F(Coordinator, StaleLocksAreTakenOverAndADeadTestsFilesCleared) {
  const auto leave_stale = [this](std::initializer_list<const char*> names) {
    for (const char* name : names) testing_support::leave_lock(temp_dir().path(), name, 120, true);
  };
  leave_stale({"fileopt.sem", "evalopt.sem", "nttest.sem", "BOTHER.SEM"});
  answer_comment("after a dead one");
  coordinator_menu_action(test_nic);
  EXPECT_NE(dialog_title.find("Test Comment"), std::string::npos) << "a dead batch's group made this a batch test";
  ASSERT_EQ(acknowledged.size(), 0u) << acknowledged[0].second;
  EXPECT_EQ(raw_lines().size(), 21u);
  EXPECT_TRUE(locks_free());
  EXPECT_FALSE(exists("BOTHER.SEM"));

  leave_stale({"statopt.sem", "evalopt.sem"});
  produce_statistics();
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].first, "Final Statistics");
  EXPECT_FALSE(exists("statopt.sem") || exists("evalopt.sem"));
}

// No lock can be made in a common path that is gone: that is said, not that
// another station holds the lock; statistics say the same and go on serving.
TEST_F(Coordinator, ACommonPathThatIsGoneIsNamedByTheCommandAndStatistics) {
  const std::string common = directory();
  std::filesystem::rename(common, common + ".away");
  coordinator_menu_action(test_nic);
  produce_statistics();
  // Renamed back before the first ASSERT, so that a failure cannot leave the fixture without its
  // directory.
  std::filesystem::rename(common + ".away", common);
  const std::string told = as_shown("\nCommon path " + common + "\nis not there\n");
  ASSERT_EQ(acknowledged.size(), 2u);
  EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"), told));
  EXPECT_EQ(acknowledged[1], std::make_pair(std::string("Error Message"), told));
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  EXPECT_TRUE(locks_free());
}

TEST_F(Coordinator, OwnLoadStoppedWithEscWritesNoHeaderAndCollectsNothing) {
  write_capture("002", "002\t100\r\n");
  batch_running = 1;
  write_file("BMAINGRP.SEM", "");  // a batch statement selecting this station: no dialog
  test_parameters.test_length_min = 1;  // the load runs until it sees the Esc
  input().push_key(key::escape);
  run_coordinated_test(test_nic);
  EXPECT_FALSE(exists("raw.dat"));
  EXPECT_TRUE(exists("yxzvq002.x$x"));
  EXPECT_FALSE(exists("nttest.sem"));
  EXPECT_EQ(batch_running, 0) << "an aborted test ends a batch run";
  EXPECT_EQ(message_text(), as_shown("\nNIC Throughput Test Aborted..."));
}

TEST_F(Coordinator, StopLoadsThenWaitModeEndsThisStationAndClearsTheCommonPath) {
  coordinator_menu_action(test_stop);
  EXPECT_TRUE(exists("notest.sem"));
  EXPECT_EQ(clear_on_exit, 1);
  EXPECT_TRUE(locks_free());
  EXPECT_EQ(text_at(61, 19, 4), "Idle");
  // Wait mode ends the process, so it runs in a child. The child inherits clear_on_exit as set
  // above, and its removal of notest.sem is seen here because both share the directory.
  EXPECT_EXIT(run_wait_mode(), testing::ExitedWithCode(255), "");
  EXPECT_FALSE(exists("notest.sem"));
}

TEST_F(Coordinator, AFatalCollectionEndsTheProgramWithoutLeavingItsLocksBehind) {
  write_file("statopt.sem", "");  // another station's statistics run
  // Put there while the test runs, after the check that would refuse it.
  answers.push_back([this] { std::filesystem::create_directory(directory() + "/raw.dat"); });
  answer_comment("doomed");
  // The child ends in the collection step, which cannot write to a directory. What it left on disk
  // can be judged from here, but its changes in memory cannot.
  EXPECT_EXIT(coordinator_menu_action(test_nic), testing::ExitedWithCode(255), "");
  EXPECT_TRUE(locks_free());
  EXPECT_TRUE(exists("yxzvq001.x$x")) << "the record that was not collected stays";
  EXPECT_TRUE(exists("statopt.sem"));
}

TEST_F(Coordinator, CollectionWithoutCapturesSaysSoAndALateCaptureJoinsTheNextSection) {
  EXPECT_EQ(collect_capture_files(), 0);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nNo Test Files collected!\n"));

  write_raw_data_header();
  write_file("yxzvq002.x$x", "002\t100\r\n");  // late for the first test
  // The capture arrived between the two headers. Collection appends at the end of the file, so the
  // record falls under the second.
  write_raw_data_header();
  EXPECT_EQ(collect_capture_files(), 1);
  const std::vector<std::string> lines = raw_lines();
  // Two headers of 20 lines and one record make 41; index 39 is the last line of the second
  // header.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[39], "@@@\r");
  EXPECT_EQ(lines[40], "002\t100\r");
}

// A record that no collection took (its coordinator was killed first)
// would be replaced by this test's: before the selection it is kept beside
// raw.dat, which stays as it was, and a message that does not wait says so.
// Where it cannot be kept it stays, and that is said.
TEST_F(Coordinator, ARecordNoTestCollectedIsKeptBeforeTheNextSelection) {
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "room for it" : "a full disk");
    acknowledged.clear();
    remove("raw.dat");
    remove("raw.dat.kept");
    write_file("yxzvq002.x$x", "002\t100\r\n");
    const std::string older = directory() + "/yxzvq002.x$x";
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) - std::chrono::minutes(5));
    std::optional<testing_support::FaultyFiles> disk;
    if (!room) disk.emplace().fill_after("raw.dat.kept", 0);
    std::string said;
    testing_support::FakeClock clock;
    clock.at_reading = [&] {
      if (said.empty() && message_text().find("Capture files no test collected") != std::string::npos) said = message_text();
    };
    answer_comment("second");
    coordinator_menu_action(test_nic);
    EXPECT_EQ(said, room ? as_shown("\nCapture files no test collected: 1\nkept in raw.dat.kept\n")
                         : as_shown("\nCapture files no test collected: 1\ncould not be kept in raw.dat.kept\n"));
    const std::vector<std::string> lines = raw_lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[20].substr(0, 4), "001\t");
    if (room) {
      ASSERT_TRUE(acknowledged.empty()) << acknowledged[0].second;
      EXPECT_FALSE(exists("yxzvq002.x$x"));
      const std::string kept = bytes_of("raw.dat.kept");
      EXPECT_TRUE(kept.starts_with("@@@\t002\t")) << kept;
      EXPECT_TRUE(kept.ends_with("\r\n002\t100\r\n")) << kept;
    } else {
      // Left for the collection, which names it as older than the test.
      ASSERT_EQ(acknowledged.size(), 1u);
      EXPECT_EQ(acknowledged[0].second,
                as_shown("\nWarning: Not all Test Station statistics gathered\nOlder than this test: yxzvq002.x$x\n"));
      EXPECT_EQ(bytes_of("yxzvq002.x$x"), "002\t100\r\n");
      EXPECT_EQ(bytes_of("raw.dat.kept"), "");
    }
  }
}

// The raw data file's name comes from a parameter file any user may write,
// and its place may be another user's link: judged before anything is
// posted, with no comment asked, and what the link leads to stays as it was.
TEST_F(Coordinator, ARawDataFileThatIsAnotherUsersLinkIsRefusedBeforeTheTest) {
  if (!testing_support::can_act_as_nobody()) GTEST_SKIP() << "not root: cannot plant files as another user";
  testing_support::TempDir outside;
  outside.write("mine", "this user's own file\n");
  ASSERT_TRUE(testing_support::link_as_nobody(outside.file("mine"), directory() + "/raw.dat"));
  coordinator_menu_action(test_nic);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"),
                                            as_shown("\nData File raw.dat refused:\nits place holds a link, no plain "
                                                     "file, or a file\nof another user\n")));
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  EXPECT_TRUE(locks_free());
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  // Both the link and its target must survive: refusing means neither replacing the link nor
  // writing through it.
  EXPECT_TRUE(std::filesystem::is_symlink(directory() + "/raw.dat"));
  EXPECT_EQ(outside.read("mine"), "this user's own file\n");
}

// raw.dat still has room for 1000 bytes; nothing else has any.
TEST_F(Coordinator, OwnRecordThatCannotBeWrittenStillCollectsTheOthers) {
  write_parameter_file(0, 0, 20);
  use_load_file(4096);
  write_capture("002", "002\t200\r\n");
  write_capture("003", "003\t300\r\n");
  write_file("raw.dat", std::string(3000, 'e') + "\r\n");
  testing_support::FaultyFiles disk;
  disk.fill_after("raw.dat", 1000).fill_after("*", 0);
  batch_running = 1;
  write_file("BMAINGRP.SEM", "");
  run_coordinated_test(test_nic);
  // The batch's roster warning waits for nobody.
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_NE(acknowledged[0].second.find("Write of test capture file"), std::string::npos) << acknowledged[0].second;
  const std::vector<std::string> lines = raw_lines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[20], "@@@\r");
  EXPECT_EQ(lines[21], "002\t200\r");
  EXPECT_EQ(lines[22], "003\t300\r");
  EXPECT_FALSE(exists("yxzvq002.x$x"));
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  EXPECT_EQ(batch_running, 0) << "a batch run does not go on losing this station's results";
}

TEST_F(Coordinator, StatisticsWindowShowsTheLatestTotals) {
  const std::string header = "@@@\r\nMon Dec 21 01:46:02 1992\r\n@@@\r\n";
  // The latest section gives 10 + 20 = 30 from 2 stations. The first would give 600 from 3, and
  // both together 630, so a wrong choice of section shows in the total.
  write_file("raw.dat", header + "001\t100\r\n002\t200\r\n003\t300\r\n" + header + "001\t10\r\n002\t20\r\n");
  produce_statistics();
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].first, "Final Statistics");
  EXPECT_EQ(acknowledged[0].second, "Throughput =  30 bits/sec\nTest Stations = 2");
}

}  // namespace
