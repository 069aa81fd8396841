#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/countdown.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/screen.h"
#include "station/timing.h"
#include "support/fake_time.h"
#include "support/progress_record.h"
#include "support/screen_fixture.h"

namespace {

using testing_support::FakeClock;
using testing_support::ProgressRecord;

class ProgressLine : public ScreenFixture {
 protected:
  std::string line_row() const { return row_text(21); }
};

TEST_F(ProgressLine, ShowsBelowTheStatusLineBehindEveryWindowUntilCleared) {
  const std::string empty_row = line_row();
  show_status_message("\nNIC Throughput Test\n", no_wait);
  ui::Window* message = current_message_window();

  set_progress_line("0:42 of 1:00");
  EXPECT_EQ(line_row(), " 0:42 of 1:00" + std::string(67, ' '));
  EXPECT_EQ(colour_at(1, 21), colour_at(1, 19)) << "in the status line's colours";
  EXPECT_EQ(window_manager->front(), message) << "the message keeps the front and the keys";

  // Cut to the line's width; the column beyond it is the screen's.
  set_progress_line(std::string(100, 'x'));
  EXPECT_EQ(line_row(), " " + std::string(78, 'x') + " ");
  EXPECT_EQ(colour_at(79, 21), colour_at(79, 22));

  clear_progress_line();
  EXPECT_EQ(line_row(), empty_row);
  EXPECT_EQ(colour_at(1, 21), colour_at(1, 22));
  EXPECT_EQ(window_manager->front(), message);
}

// The hook of a station without a screen: every text, one empty text when
// a line that held one is cleared, with or without the screen.
TEST_F(ProgressLine, TheListenerHearsEveryTextAndTheClearing) {
  FakeClock clock;
  ProgressRecord record(clock);
  clear_progress_line();
  set_progress_line("0:01 of 1:00");
  set_progress_line("0:02 of 1:00");
  clear_progress_line();
  clear_progress_line();
  destroy_screen();
  set_progress_line("0:03 of 1:00");
  clear_progress_line();
  EXPECT_EQ(record.texts(), (std::vector<std::string>{"0:01 of 1:00", "0:02 of 1:00", "", "0:03 of 1:00", ""}));
}

TEST(ClockTime, MinutesAndSecondsThenHours) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0:00"}, {42, "0:42"}, {60, "1:00"}, {754, "12:34"}, {3599, "59:59"}, {3600, "1:00:00"},
      {5400, "1:30:00"}, {65535LL * 60, "1092:15:00"}, {-5, "0:00"}};
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(clock_time(seconds), shown) << seconds;
}

// A countdown moves at each whole second of the wait it runs in, the wait's
// sleeps cut short at those seconds, and goes with its wait.
TEST_F(ProgressLine, ACountdownMovesAtEachWholeSecondOfItsWait) {
  FakeClock clock;
  ProgressRecord record(clock);
  {
    const Countdown countdown(3000, [](int32_t left) { return std::to_string(left) + " s left"; });
    wait_ms(3000);
    EXPECT_EQ(text_at(1, 21, 8), "1 s left");
  }
  ASSERT_EQ(record.entries().size(), 4u);
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {0, "3 s left"}, {1000, "2 s left"}, {2000, "1 s left"}, {3000, ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(record.entries()[i].ms, expected[i].first) << i;
    EXPECT_EQ(record.entries()[i].text, expected[i].second) << i;
  }
  EXPECT_EQ(text_at(1, 21, 8), "        ");

  // A wait of no length shows nothing, and leaves the line as it was.
  set_progress_line("1:00 of 1:00");
  { const Countdown none(0, [](int32_t) { return std::string("never"); }); }
  EXPECT_EQ(text_at(1, 21, 12), "1:00 of 1:00");
}

}  // namespace
