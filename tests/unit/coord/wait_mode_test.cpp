#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "coord/wait_mode.h"
#include "platform/ui/keys.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "station/program_state.h"
#include "station/semaphores.h"
#include "station/timing.h"
#include "station/run_record.h"
#include "support/other_user.h"
#include "support/fake_server_clock.h"
#include "support/fake_time.h"
#include "support/station_fixture.h"

namespace {

using testing_support::FakeClock;

class WaitMode : public StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    use_load_file(3 * 4096);
  }
  std::string status() const { return text_at(24, 19, 14) + "|" + text_at(39, 19, 22) + "|" + text_at(61, 19, 18); }
  // Below the title bar, which names the program too.
  std::optional<ui::Point> find(std::string_view text) const {
    for (int row = 2; row < 25; ++row)
      if (auto at = row_text(row).find(text); at != std::string::npos) return ui::Point{static_cast<int>(at), row};
    return std::nullopt;
  }
  void expect_interactive_at_the_end() {
    EXPECT_EQ(status(), "Interactive   |No Test Selected      |Idle              ");
    EXPECT_EQ(message_title(), "") << "no message window is left";
    ui::Event next;
    ASSERT_TRUE(event_manager->get(next, ui::Wait::no));
    EXPECT_EQ(next.type, ui::event_wait_ended);
  }
  FakeClock clock;
  int sleeps = 0;
};

TEST_F(WaitMode, NicSelectionRunsOnceWaitsForItsEndThenPollsWithTheResultShown) {
  write_file("nttest.sem", "");
  std::string capture_while_selected;
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 1) {
      EXPECT_EQ(text_at(61, 19, 4), "Done");
      capture_while_selected = bytes_of("yxzvq001.x$x");
    } else if (sleeps == 3) {
      remove("nttest.sem");
    } else if (sleeps == 4) {
      EXPECT_EQ(message_title(), "4096 Byte Transfers");
      EXPECT_NE(row_text(15).find(" Ok "), std::string::npos) << "the result window became the waiting window";
      EXPECT_EQ(status(), "Test Station  |No Test Selected      |Waiting...        ");
      input().push_key('k');
    }
  };
  run_wait_mode();
  EXPECT_EQ(capture_while_selected, "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n");
  EXPECT_EQ(sleeps, 4) << "no second run while nttest.sem stayed, and no spinning";
  expect_interactive_at_the_end();
}

// The coordinator's start file names the instant on the server's clock;
// the station maps it onto its own and starts its load then, unless it is
// past (the station saw the selection late). Any user may write a start
// file: one newer than the selection, or whose instant lies further past it
// than a coordinator's lead, counts for nothing, and of several the earliest
// instant holds, so that another user's file (as nobody) holds nobody back.
// Its run file says how far from the instant it started.
TEST_F(WaitMode, NicLoadStartsAtTheCoordinatorsInstantOrAtOnce) {
  constexpr int64_t ms = 1'000'000;
  const struct {
    const char* what;
    const char* selection;  // the start file's
    int64_t ahead_ms;       // the instant, from the server's time at the poll
    std::optional<int64_t> offset_ms;
    int written_ago_s = 0;            // the start file and the selection
    bool written_after_selection = false;
    std::optional<int64_t> co_user_ahead_ms = std::nullopt;  // another user's file, before the selection
  } cases[] = {
      {"waited for", "nttest.sem", 1200, 0},
      {"a lead past a selection dated in whole seconds", "nttest.sem", 2900, 0},
      {"already past", "NTTEST.SEM", -3000, 3000, 4},
      {"too far ahead", "nttest.sem", 20000, std::nullopt},
      {"further ahead than a coordinator's lead", "nttest.sem", 5500, std::nullopt},
      {"written after the selection", "nttest.sem", 1200, std::nullopt, 0, true},
      {"another selection's", "cbtest.sem", 1200, std::nullopt},
      {"another user's later instant", "nttest.sem", 1200, 0, 0, false, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The server's clock is the real one: the start file bears its real time.
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    const int64_t real_ns = int64_t{real.tv_sec} * 1'000'000'000 + real.tv_nsec;
    testing_support::FakeServerClock server(clock, real_ns - clock.now_ms() * ms, false);
    wait_ms(5000);
    const int64_t instant = server.server_now_ns() + c.ahead_ms * ms;
    const auto start_file = [](const char* selection, int64_t at) {
      return std::string(selection) + "\r\n" + seconds_text(at) + "\r\nhost 1\r\n";
    };
    remove(".tessaron-start.666");
    if (c.co_user_ahead_ms) {
      const std::string planted = start_file("nttest.sem", server.server_now_ns() + *c.co_user_ahead_ms * ms);
      if (!testing_support::file_as_nobody(temp_dir().file(".tessaron-start.666"), planted))
        write_file(".tessaron-start.666", planted);
      const std::chrono::sys_time<std::chrono::nanoseconds> at{std::chrono::nanoseconds(server.server_now_ns() - 50 * ms)};
      std::filesystem::last_write_time(temp_dir().file(".tessaron-start.666"), std::chrono::file_clock::from_sys(at));
    }
    write_file(".tessaron-start.002", start_file(c.selection, instant));
    write_file("nttest.sem", "");
    // Dated as the server dates them: its clock has run on with the waits.
    const auto dated = [&](const char* name, int64_t ago_ms) {
      const std::chrono::sys_time<std::chrono::nanoseconds> at{std::chrono::nanoseconds(server.server_now_ns() - ago_ms * ms)};
      std::filesystem::last_write_time(temp_dir().file(name), std::chrono::file_clock::from_sys(at));
    };
    dated(".tessaron-start.002", c.written_ago_s * 1000 + (c.written_after_selection ? 0 : 100));
    dated("nttest.sem", c.written_ago_s * 1000 + (c.written_after_selection ? 1000 : 0));
    remove("yxzvq001.run");
    clock.after_sleep = [&](int64_t) {
      if (!exists("yxzvq001.run")) return;
      if (exists("nttest.sem")) remove("nttest.sem");
      else if (text_at(61, 19, 10) == "Waiting...") input().push_key('k');
    };
    run_wait_mode();
    std::string why;
    const std::optional<RunRecord> run = parse_run_record(bytes_of("yxzvq001.run"), why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->station, "001");
    ASSERT_EQ(run->offset_ns.has_value(), c.offset_ms.has_value());
    if (c.offset_ms) {
      EXPECT_EQ(run->instant_ns, instant);
      EXPECT_NEAR(static_cast<double>(*run->offset_ns), static_cast<double>(*c.offset_ms * ms), 2.0 * ms);
    }
    ASSERT_TRUE(run->start_ns && run->end_ns);
    if (c.offset_ms) {
      EXPECT_NEAR(static_cast<double>(*run->start_ns - instant), static_cast<double>(*c.offset_ms * ms), 2.0 * ms);
    }
    EXPECT_LE(*run->start_ns, *run->end_ns);
    ASSERT_TRUE(run->reads);
    EXPECT_EQ(run->reads->count(), 400u) << "every read of the load timed";
    EXPECT_FALSE(run->writes);
    expect_interactive_at_the_end();
  }
}

TEST_F(WaitMode, CpuSelectionCountsOneUnitForLengthZero) {
  write_file("cbtest.sem", "");
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 1) remove("cbtest.sem");
    else input().push_key(ui::key::escape);
  };
  run_wait_mode();
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t1\t1\t1\r\n");
  expect_interactive_at_the_end();
}

TEST_F(WaitMode, StationOfAGroupNotSelectedSitsOutAndCapturesNothing) {
  write_file("nttest.sem", "");
  write_file("BOTHER.SEM", "");
  std::string sitting_out;
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 1) {
      sitting_out = message_text() + "|" + text_at(61, 19, 7);
    } else if (sleeps == 2) {
      remove("nttest.sem");
    } else {
      input().push_key(' ');
    }
  };
  run_wait_mode();
  EXPECT_EQ(sitting_out.substr(0, 25), "Batch group not selected.");
  EXPECT_EQ(sitting_out.substr(sitting_out.size() - 8), "|Waiting");
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  EXPECT_EQ(batch_running, 1);
  expect_interactive_at_the_end();
}

// A station sitting a test out shows the time as the stations running it
// do; the line goes when it polls again.
TEST_F(WaitMode, SittingOutShowsTheTestsTimeUntilThePollingResumes) {
  write_parameter_file(1, 0, 20);
  write_file("nttest.sem", "");
  write_file("BOTHER.SEM", "");
  const int64_t start = clock.now_ms();
  std::string at_half, at_end, polling;
  clock.after_sleep = [&](int64_t now) {
    if (at_half.empty() && now - start >= 30'500) at_half = text_at(1, 21, 12);
    if (at_end.empty() && text_at(61, 19, 4) == "Done") {
      at_end = text_at(1, 21, 12);
      remove("nttest.sem");
    }
    if (text_at(61, 19, 10) == "Waiting...") {
      polling = text_at(1, 21, 12);
      input().push_key(' ');
    }
  };
  run_wait_mode();
  EXPECT_EQ(at_half, "0:30 of 1:00");
  EXPECT_EQ(at_end, "1:00 of 1:00");
  EXPECT_EQ(polling, std::string(12, ' '));
}

// The warning's Ok sets selected_test to 27; the cycle keeps the code it polled.
TEST_F(WaitMode, UnreadableParameterFileWarnsAndTheCycleRunsWithTheParametersInMemory) {
  remove("qxlparms.cfg");
  write_file("nttest.sem", "");
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 1) remove("nttest.sem");
    else input().push_key(' ');
  };
  run_wait_mode();
  ASSERT_EQ(acknowledged.size(), 2u) << "at entry and at the start of the cycle";
  for (const auto& [title, text] : acknowledged) EXPECT_EQ(text, "\nWarning: Problems with Parameter file");
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n")
      << "the NIC load ran with the test length in memory";
  expect_interactive_at_the_end();
}

// A common path that goes away is told once, by name, while the station
// keeps polling; when it is back the station takes the next test.
TEST_F(WaitMode, CommonPathGoneIsShownAndRejoinedWhenBack) {
  const std::string common = directory();
  const std::string away = common + ".away";
  bool told = false, back = false;
  clock.after_sleep = [&](int64_t) {
    ++sleeps;
    if (sleeps == 1) {
      std::filesystem::rename(common, away);
    } else if (sleeps == 3) {
      told = message_title() == "Error Message";
      EXPECT_TRUE(message_text().starts_with("\nCommon path " + common + "\nis not there")) << message_text();
      EXPECT_NE(row_text(15).find(" Ok "), std::string::npos) << "its Ok still ends wait mode";
      EXPECT_EQ(status(), "Test Station  |No Test Selected      |Waiting...        ");
      std::filesystem::rename(away, common);
      write_file("cbtest.sem", "");
    } else if (exists("yxzvq001.x$x") && exists("cbtest.sem")) {
      remove("cbtest.sem");
      back = true;
    } else if (back) {
      EXPECT_EQ(message_title(), "CPU Tasks");
      input().push_key('k');
    }
  };
  run_wait_mode();
  EXPECT_TRUE(told);
  EXPECT_TRUE(back) << "the station ran the CPU test once its common path was back";
  expect_interactive_at_the_end();
}

TEST_F(WaitMode, StopSelectionEndsTheStation) {
  write_file("notest.sem", "");
  clear_on_exit = 1;
  EXPECT_EXIT(run_wait_mode(), testing::ExitedWithCode(255), "");
  EXPECT_FALSE(exists("notest.sem")) << "cleared on the way out by the station that stopped the loads";
}

// Without a screen nobody answers: the warning's Ok is taken as given, the
// result window that becomes the waiting window is never answered, and the
// station waits until Stop Loads ends it; each step is a line on standard error.
TEST_F(WaitMode, WithoutAScreenTheStationTellsEachStepAndEndsOnlyOnStop) {
  start_station_log();
  remove("qxlparms.cfg");
  write_file("nttest.sem", "");
  clock.after_sleep = [&](int64_t) {
    if (++sleeps == 1) remove("nttest.sem");
    // Many polls with the result window serving as the waiting window.
    if (sleeps == 40) write_file("notest.sem", "");
  };
  const std::string warning = ".* 001 Error Message: Warning: Problems with Parameter file \\| \\(answered Ok\\)\n";
  const std::string polling = ".* 001 test \"No Test Selected\"\n.* 001 state \"Waiting...\"\n";
  const std::string cycle = ".* 001 test \" \"\n.* 001 state \" \"\n" + warning;
  EXPECT_EXIT(run_wait_mode(), testing::ExitedWithCode(255),
              "^[^\n]* 001 mode \"Test Station\"\n" + warning + polling +
                  ".* 001 Waiting: Waiting for test identification from Coordinator station\n" + cycle +
                  ".* 001 test \"NIC Throughput Test\"\n"
                  ".* 001 state \"Running\"\n"
                  ".* 001 Status Message: NIC Throughput Test \\| Block Size = 4096 bytes \\| .*\n"
                  ".* 001 4096 Byte Transfers: Reads = 400 \\| Seconds = 1 \\| Sec/Reads = 0.00250 \\| "
                  "Throughput = 13107200 bits/sec\n"
                  ".* 001 state \"Done\"\n" +
                  polling + cycle + ".* 001 Ends with exit code 255: Stop Loads \\(notest.sem in the common path\\)\n$");
}

TEST_F(WaitMode, BlankerShowsAfterTheIntervalMovesEveryEleventhPollAndWakes) {
  write_parameter_file(0, 0, 1);
  std::srand(1);  // the generator as an unseeded program has it
  const int left = std::rand() % 65;
  const int top = std::rand() % 20;
  std::srand(1);

  int blanked_at = 0, moved_at = 0, woken_at = 0;
  const int64_t start = clock.now_ms();
  clock.after_sleep = [&](int64_t now) {
    // Polls end on the period; the presence file's stamps cut some sleeps in two.
    if ((now - start) % poll_period_ms != 0) return;
    ++sleeps;
    const auto button = find("Tessaron");
    if (blanked_at == 0) {
      if (button && button->row == 15) blanked_at = sleeps;
    } else if (moved_at == 0) {
      if (button && button->row != 15) {
        moved_at = sleeps;
        EXPECT_EQ(button->row, top);
        EXPECT_GE(button->column, left);
        EXPECT_LE(button->column, left + 3);
        EXPECT_EQ(find("Waiting for test identification"), std::nullopt);
        input().push_key('w');
      }
    } else if (woken_at == 0) {
      woken_at = sleeps;
      EXPECT_EQ(button, std::nullopt);
      EXPECT_EQ(message_title(), "Waiting");
      input().push_key('k');
    }
  };
  run_wait_mode();
  EXPECT_EQ(blanked_at, 201) << "one poll every 300 ms: the blanker comes after 60 s";
  EXPECT_EQ(moved_at - blanked_at, 11);
  EXPECT_EQ(woken_at, moved_at + 1);
  expect_interactive_at_the_end();
}

}  // namespace
