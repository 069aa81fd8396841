#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coord/coordinator.h"
#include "coord/wait_mode.h"
#include "loads/io_load.h"
#include "loads/nic_load.h"
#include "platform/ui/keys.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "station/parameter_record.h"
#include "station/run_description.h"
#include "support/fake_time.h"
#include "support/golden.h"
#include "support/parameter_text.h"
#include "support/station_fixture.h"

namespace {

namespace key = ui::key;

// Every kind of window the program shows, compared cell for cell with the
// screens stored under tests/golden/.
class GoldenScreens : public StationFixture {
 protected:
  void expect_screen(const std::string& name) {
    // The difference is empty when the screens match, so a failure prints what differs.
    EXPECT_EQ(testing_support::golden_difference(screen(), name), "") << name;
  }
  // The next time the program waits for input: compare, then answer with the keys.
  void when_waiting(const std::string& name, std::vector<dos::KeyCode> keys) {
    // Name and keys are captured by copy, because the answer runs after this function has
    // returned. It must be queued before the call that waits.
    answers.push_back([this, name, keys] {
      expect_screen(name);
      for (dos::KeyCode k : keys) input().push_key(k);
    });
  }
};

TEST_F(GoldenScreens, MainScreenAndEachPullDown) {
  pump();
  expect_screen("main_screen");
  const std::vector<std::pair<std::string, dos::KeyCode>> menus = {
      {"menu_file", key::alt('f')},
      {"menu_performance", key::alt('p')},
      {"menu_options", key::alt('o')},
      {"menu_help", key::alt('h')}};
  for (const auto& [name, opener] : menus) {
    press({opener});
    expect_screen(name);
    // Closes the menu, so the next one opens over the same main screen.
    press({key::escape});
  }
}

TEST_F(GoldenScreens, EachMessageKindLeftOnTheScreenAndWaiting) {
  const std::string text = "\nA message of two lines,\n\rthe second after the program's own line end.\n";
  // With 0 the call returns and leaves its window up to be compared; with 1 it waits, so the
  // comparison has to be queued first.
  show_status_message(text, 0);
  expect_screen("status_message");
  when_waiting("status_message_waiting", {key::enter});
  show_status_message(text, 1);
  show_error_message(text, 0, 0);
  expect_screen("error_message");
  when_waiting("error_message_waiting", {key::enter});
  show_error_message(text, 1, 0);
  show_report_window("NIC Test Results", text, 0);
  expect_screen("report_window");
  when_waiting("report_window_waiting", {key::enter});
  show_report_window("NIC Test Results", text, 1);
}

TEST_F(GoldenScreens, FatalErrorMessage) {
  EXPECT_EXIT(
      {
        answers.push_back([this] {
          // This runs in the child process, where a failed expectation would not reach the parent.
          // The difference goes to stderr instead, and the pattern accepts only an empty pair of
          // brackets.
          const std::string difference = testing_support::golden_difference(screen(), "fatal_error_message");
          std::fprintf(stderr, "difference=[%s]\n", difference.c_str());
          input().push_key(key::enter);
        });
        show_error_message("\nSummary data file raw.dat Write Failure\n", 1, 1);
      },
      ::testing::ExitedWithCode(255), "difference=\\[\\]");
}

TEST_F(GoldenScreens, Viewer) {
  std::string text;
  // Numbered lines make the screen before and after the page down differ.
  for (int i = 1; i <= 20; ++i) text += "Line " + std::to_string(i) + " of the read-me file\r\n";
  text += std::string(72, '=') + "\r\n";
  write_file("README.TXT", text);
  press({key::alt('h'), 'r'});
  expect_screen("viewer");
  press({key::page_down});
  expect_screen("viewer_scrolled");
  press({key::enter});
}

TEST_F(GoldenScreens, WaitingWindowAndBlanker) {
  write_parameter_file(0, 0, 1);
  testing_support::FakeClock clock;
  int sleeps = 0;
  bool blanker_seen = false;
  // Three stages, told apart by the text at one screen position: the first sleep compares the
  // waiting window; when the name appears, the blanker is compared and w is pushed; once the name
  // has gone from there, k is pushed so that run_wait_mode can return.
  clock.after_sleep = [&](int64_t) {
    ++sleeps;
    if (sleeps == 1) expect_screen("waiting_window");
    if (!blanker_seen && text_at(35, 15, 10).find("Tessaron") != std::string::npos) {
      blanker_seen = true;
      expect_screen("blanker");
      input().push_key('w');
    } else if (blanker_seen && text_at(35, 15, 10).find("Tessaron") == std::string::npos) {
      input().push_key('k');
    }
  };
  run_wait_mode();
  EXPECT_TRUE(blanker_seen);
}

// Half way through a one-minute NIC load: its start message and status
// fields as they were, the progress line below them.
TEST_F(GoldenScreens, LoadWithItsProgressLine) {
  use_load_file(4 * 4096);
  test_parameters.test_length_min = 1;
  testing_support::FakeClock clock;
  // Each reading moves the clock on by 2 s, so the half minute is reached after about 15 readings
  // and no real time is spent.
  clock.ms_per_reading = 2000;
  bool seen = false;
  clock.at_reading = [&] {
    // The time field is polled at each reading, and only its first 0:30 is compared.
    if (seen || text_at(1, 21, 4) != "0:30") return;
    seen = true;
    expect_screen("nic_load_progress");
    // Ends the load here, without its second half.
    input().push_key(key::escape);
  };
  run_nic_test(60000);
  EXPECT_TRUE(seen);
}

// The coordinator half way through a coordinated NIC test, one other
// station expected: the load's message window as it always is, the count
// on the progress line only.
TEST_F(GoldenScreens, CoordinatorDuringACoordinatedNicTest) {
  use_load_file(4 * 4096);
  write_parameter_file(1, 0, 0);
  write_file(".tessaron-present.002", "MAINGRP\r\nws2 100\r\n");
  testing_support::FakeClock clock;
  // The coordinator stamps its locks' marks after every block: each look reads the clock.
  clock.ms_per_reading = 5;
  bool seen = false;
  clock.at_reading = [&] {
    if (seen || text_at(1, 21, 4) != "0:30") return;
    seen = true;
    expect_screen("coordinated_nic_test");
    input().push_key(key::escape);
  };
  answers.push_back([this] {
    type("golden");
    input().push_key(key::alt('o'));
  });
  coordinator_menu_action(test_nic);
  EXPECT_TRUE(seen);
}

// An I/O test's result window holds the result alone, however the blocks moved.
TEST_F(GoldenScreens, IoResultWindow) {
  test_parameters.io_file_size_kb = 16;
  test_parameters.io_block_size = 4096;
  test_parameters.do_writes = 1;
  testing_support::FakeClock clock;
  clock.ms_per_reading = 250;
  make_io_test_file();
  ASSERT_EQ(run_io_test(10000), 0);
  expect_screen("io_result_window");
}

TEST_F(GoldenScreens, OptionDialogs) {
  // A common path that reads the same in every run.
  write_file("qxlparms.cfg", parameter_text({.sequential = "0"}));
  test_parameters.common_path = ".";
  const std::vector<std::pair<std::string, std::vector<dos::KeyCode>>> dialogs = {
      {"file_name_dialog", {key::alt('f'), 'b'}},
      {"set_name_dialog", {key::alt('o'), 's'}},
      {"general_options_dialog", {key::alt('o'), 'g'}},
      {"nic_options_dialog", {key::alt('o'), 'n'}},
      {"io_options_dialog", {key::alt('o'), 'i'}}};
  for (const auto& [name, opener] : dialogs) {
    // The keys are queued singly and handled together by the pump, which leaves the dialog open
    // for the comparison.
    for (dos::KeyCode k : opener) keys({k});
    pump();
    expect_screen(name);
    press({key::escape});
  }
}

TEST_F(GoldenScreens, TestSetupDialog) {
  test_comment = "first run";
  // Queued first, as the dialog does not return until it is answered; Escape makes it return 0.
  when_waiting("test_setup_dialog", {key::escape});
  EXPECT_EQ(ask_test_comment("Test Comment"), 0);
}

}  // namespace
