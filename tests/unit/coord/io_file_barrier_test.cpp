#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "coord/coordinator.h"
#include "coord/io_file_barrier.h"
#include "coord/wait_mode.h"
#include "platform/ui/keys.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "support/fake_time.h"
#include "support/progress_record.h"
#include "support/station_fixture.h"

namespace {

using testing_support::FakeClock;

class IoCoordination : public StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    test_parameters.io_file_size_kb = 16;
    test_parameters.io_block_size = 4096;
  }
  std::string state_field() const { return text_at(61, 19, 16); }
  int64_t seconds() const { return (clock.now_ms() - start_ms) / 1000; }
  // Runs the action once, at the first sleep at or after this many seconds.
  void at(int64_t second, std::function<void()> action) { planned.push_back({second, std::move(action)}); }
  void run_plan() {
    clock.after_sleep = [this](int64_t) {
      for (auto& [second, action] : planned) {
        if (action && seconds() >= second) std::exchange(action, nullptr)();
      }
    };
  }
  void answer_comment() {
    answers.push_back([this] {
      type("io");
      input().push_key(ui::key::alt('o'));
    });
  }

  FakeClock clock;
  const int64_t start_ms = clock.now_ms();
  std::vector<std::pair<int64_t, std::function<void()>>> planned;
};

TEST_F(IoCoordination, BarrierReturnsOnTheSecondBalancedCountOnly) {
  for (const char* name : {"STB001.SEM", "STS001.SEM", "STB002.SEM"}) write_file(name, "");
  at(30, [this] { write_file("STS002.SEM", ""); });  // station 002 finishes late
  run_plan();
  EXPECT_EQ(await_io_test_files(), 2);
  EXPECT_EQ(seconds(), 60) << "unbalanced at 20 s, balanced at 40 s and 60 s";
  EXPECT_FALSE(exists("STB001.SEM"));
  EXPECT_FALSE(exists("STS001.SEM"));
  EXPECT_TRUE(exists("STB002.SEM")) << "other stations' reports stay for the clean-up";
  EXPECT_EQ(state_field(), "Files All Done  ");
}

// Between polls the line shows what the last one counted against the
// stations expected, and the seconds to the next; a failure's counts stay
// on it while the operator reads why the test does not start.
TEST_F(IoCoordination, TheLineShowsEachPollsCountsAndTheSecondsToTheNext) {
  for (const char* name : {"STB001.SEM", "STS001.SEM", "STB002.SEM"}) write_file(name, "");
  at(30, [this] { write_file("STS002.SEM", ""); });
  run_plan();
  testing_support::ProgressRecord record(clock);
  EXPECT_EQ(await_io_test_files(3), 2);
  EXPECT_EQ(record.at(0), "Test files of 3 expected: first count in 20 s");
  EXPECT_EQ(record.at(5000), "Test files of 3 expected: first count in 15 s");
  EXPECT_EQ(record.at(25000), "Test files begun 2, built 1, failed 0 of 3 expected; next count in 15 s");
  EXPECT_EQ(record.at(59000), "Test files begun 2, built 2, failed 0 of 3 expected; next count in 1 s");
  EXPECT_EQ(record.texts().back(), "");

  // Without a roster, nobody knows how many to expect.
  planned.clear();
  write_file("STB003.SEM", "");
  at(70, [this] { write_file("STF003.SEM", ""); });
  run_plan();
  const int64_t second_start = record.entries().back().ms;
  EXPECT_EQ(await_io_test_files(), -1);
  EXPECT_EQ(record.at(second_start + 1000), "Test files: first count in 19 s");
  EXPECT_EQ(record.texts().back(), "Test files begun 2, built 1, failed 1");
  EXPECT_EQ(text_at(1, 21, 37), "Test files begun 2, built 1, failed 1");
}

TEST_F(IoCoordination, BarrierFailsAtTheFirstFailureReportOrEsc) {
  // Failure reports present at the start: no wait, only the first one deleted.
  write_file("STFA01.SEM", "");
  write_file("STFB02.SEM", "");
  EXPECT_EQ(await_io_test_files(), -1);
  EXPECT_EQ(clock.sleeps(), 0);
  EXPECT_FALSE(exists("STFA01.SEM"));
  EXPECT_TRUE(exists("STFB02.SEM"));
  remove("STFB02.SEM");

  // One arriving during a wait is seen at the next check.
  write_file("STB002.SEM", "");
  at(25, [this] { write_file("STF002.SEM", ""); });
  run_plan();
  EXPECT_EQ(await_io_test_files(), -1);
  EXPECT_EQ(seconds(), 40);

  // The operator gives up the wait.
  const int64_t esc_at = clock.now_ms() + 5000;
  testing_support::ScriptedKeys keys(clock, {{esc_at - 4000, 'a'}, {esc_at, dos::key_esc}});
  EXPECT_EQ(await_io_test_files(), -1);
  EXPECT_LT(clock.now_ms() - esc_at, 1000);
}

// With no common path every count is 0 and would read as balanced: the
// wait ends on it, and the operator hears what is wrong, not of a failed go.
TEST_F(IoCoordination, ACommonPathGoneDuringTheWaitAbortsTheTestSayingSo) {
  answer_comment();
  at(5, [this] { std::filesystem::remove_all(directory()); });
  run_plan();
  coordinator_menu_action(test_io);
  std::filesystem::create_directory(directory());
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nCommon path " + directory() + "\nis not there\n"));
  EXPECT_EQ(state_field(), "Aborted         ");
}

TEST_F(IoCoordination, GoRunsEveryLoadCollectsAndLeavesNothingBehind) {
  // Left by an earlier aborted test: they must not decide this one.
  for (const char* name : {"iot_no.sem", "STF002.SEM", "STB002.SEM"}) write_file(name, "");
  answer_comment();
  // The last sleep before the go is at or before its posting.
  int64_t before_go = -1, go_seen = -1;
  clock.after_sleep = [&](int64_t now) {
    if (exists("iot_yes.sem"))
      go_seen = now;
    else if (go_seen < 0)
      before_go = now;
  };
  coordinator_menu_action(test_io);
  EXPECT_GE(go_seen - before_go, 2000) << "iot_yes.sem stays for stations polling every 300 ms";
  EXPECT_EQ(acknowledged.size(), 0u);
  const std::string raw = bytes_of("raw.dat");
  EXPECT_NE(raw.find("Test Type  :\t I/O Throughput\r\n"), std::string::npos);
  EXPECT_NE(raw.find("\r\n001\t"), std::string::npos);
  // The run and the series of the coordinator's own load go beside the raw data file; their own files are gone.
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{"qxlparms.cfg", "raw.dat", "raw.dat.runs", "raw.dat.series"}));
  EXPECT_EQ(state_field(), "Done            ");
}

TEST_F(IoCoordination, NoGoPostsIotNoAndDropsOnlyWhatThisStationMade) {
  answer_comment();
  at(1, [this] {
    write_file("STB002.SEM", "");
    write_file("STF002.SEM", "");
    write_file("iot002.x$x", "");
  });
  run_plan();
  coordinator_menu_action(test_io);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nI/O Throughput test initialization failed\n"));
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{"STB002.SEM", "iot002.x$x", "iot_no.sem", "qxlparms.cfg"}));
  EXPECT_EQ(state_field(), "Aborted         ");
}

TEST_F(IoCoordination, StationBuildsWaitsForTheDecisionAndOnNoGoPollsAgain) {
  write_file("iotest.sem", "");
  at(1, [this] {
    EXPECT_TRUE(exists("STS001.SEM"));
    EXPECT_TRUE(exists("iot001.x$x"));
    remove("iotest.sem");
    write_file("iot_no.sem", "");
  });
  at(2, [this] { EXPECT_EQ(state_field(), "Waiting...      "); input().push_key('q'); });
  run_plan();
  run_wait_mode();
  EXPECT_FALSE(exists("iot001.x$x")) << "no test file is kept for a test that will not run";
  EXPECT_TRUE(exists("STB001.SEM")) << "the coordinator removes station reports";
  EXPECT_FALSE(exists("yxzvq001.x$x"));
}

TEST_F(IoCoordination, StationOnGoRunsTheLoadAndWaitsForTheEnd) {
  write_file("iotest.sem", "");
  write_file("iot_yes.sem", "");
  at(1, [this] {
    EXPECT_TRUE(exists("yxzvq001.x$x"));
    EXPECT_FALSE(exists("iot001.x$x"));
    remove("iotest.sem");
  });
  at(2, [this] { remove("iot_yes.sem"); });
  at(3, [this] { input().push_key('q'); });
  run_plan();
  run_wait_mode();
  EXPECT_EQ(message_title(), "");
  EXPECT_FALSE(exists("iot001.x$x"));
}

TEST_F(IoCoordination, StationOfAGroupNotSelectedBuildsNothingAndSitsOutOnlyOnGo) {
  write_file("BOTHER.SEM", "");
  write_file("iotest.sem", "");
  std::string shown;
  at(1, [this] {
    remove("iotest.sem");
    write_file("iot_no.sem", "");
  });
  at(2, [this] { input().push_key('q'); });
  run_plan();
  const auto planned_step = clock.after_sleep;
  clock.after_sleep = [&](int64_t now) {
    shown += message_text() + "|";
    planned_step(now);
  };
  run_wait_mode();
  EXPECT_EQ(shown.find("Batch group not selected"), std::string::npos) << "no sitting out on no go";
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{"BOTHER.SEM", "iot_no.sem", "qxlparms.cfg"}));
}

}  // namespace
