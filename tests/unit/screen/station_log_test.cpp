// A station without a screen tells what its screen shows on standard error,
// one line at a time, and answers the messages that wait for Ok itself.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "platform/dos/ending_signals.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "screen/status_fields.h"
#include "screen/wait_flags.h"
#include "station/station_identity.h"
#include "support/fake_time.h"
#include "support/screen_fixture.h"

namespace {

// The lines written, each without its time stamp; fails on a line that is not
// "yyyy-mm-dd hh:mm:ss.mmm 001 ...".
std::vector<std::string> told_lines(const std::string& err) {
  // The one group catches the text behind the station id, which is what the tests compare.
  static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} 001 (.*))");
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass takes one line up to its line end, and start then stands behind it. Text after the
  // last line end is not taken, so start stays short of the size and the check below the loop
  // fails.
  for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    std::smatch match;
    // Kept in a named string because match refers into it.
    const std::string line = err.substr(start, end - start);
    if (std::regex_match(line, match, stamped))
      lines.push_back(match[1]);
    else
      ADD_FAILURE() << "not a line of the station log: " << line;
  }
  EXPECT_EQ(start, err.size()) << "the last line is whole";
  return lines;
}

TEST(StationLog, EachTextIsOneLineWithTheTimeAndTheStationId) {
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"\nWarning: Problems with Parameter file\n", "Warning: Problems with Parameter file"},
      {"Batch group not selected.\n\rWaiting for end of test.", "Batch group not selected. | Waiting for end of test."},
      {"\nReads = 400\nSeconds = 1\n\n  Throughput = 13107200 bits/sec  ", "Reads = 400 | Seconds = 1 | Throughput = 13107200 bits/sec"},
      {"Older than this test: yxzvq0\x1b[2J.x$x\x7f", "Older than this test: yxzvq0?[2J.x$x?"},
      {"Station ID 002 is also in use by\nprocess 1 on host ws\xc2\x9b" "2J", "Station ID 002 is also in use by | process 1 on host ws?2J"},
      {"\n\r\n", ""},
  };
  station_identity.station_id = "001";
  stop_station_log();
  write_station_log("not on yet");
  start_station_log();
  testing::internal::CaptureStderr();
  for (const auto& c : cases) write_station_log(c.text);
  const std::vector<std::string> lines = told_lines(testing::internal::GetCapturedStderr());
  stop_station_log();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << cases[i].text;
}

class HeadlessScreen : public ScreenFixture {
 protected:
  // The log is what makes waiting messages answer themselves here; the screen itself is still set
  // up, so the windows and fields can be checked too.
  void SetUp() override {
    ScreenFixture::SetUp();
    start_station_log();
    testing::internal::CaptureStderr();
  }
  // Reading the captured text also ends the capture, so call this once, after the last action of a
  // test.
  std::vector<std::string> lines() { return told_lines(testing::internal::GetCapturedStderr()); }
};

// Nobody is there to answer: a waiting message returns at once (the scripted
// input would throw if it were waited for), as if its Ok had been selected.
TEST_F(HeadlessScreen, MessagesAreToldAndThoseThatWaitAreAnswered) {
  show_status_message("\nStarting CPU Bandwidth Test", no_wait);
  show_error_message("\nTest File initialization failed\n", wait_for_ok, not_fatal);
  EXPECT_EQ(current_message_window(), nullptr);
  EXPECT_EQ(message_open, 0);
  EXPECT_EQ(selected_test, 27) << "as the Ok button leaves it";
  // A report is told under its own title, and "(answered Ok)" is added only when it was asked to
  // wait.
  show_report_window("CPU Tasks", "CPU Bandwidth\nTotal =   1", no_wait);
  show_report_window("Final Statistics", "Total Throughput = 1", wait_for_ok);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Status Message: Starting CPU Bandwidth Test",
                         "Error Message: Test File initialization failed | (answered Ok)",
                         "CPU Tasks: CPU Bandwidth | Total =   1",
                         "Final Statistics: Total Throughput = 1 | (answered Ok)",
                     }));
}

TEST_F(HeadlessScreen, EachChangeOfAStatusFieldIsToldAsTheFieldShowsIt) {
  set_mode_field("Test Station");
  set_test_field("No Test Selected");
  set_state_field("Waiting...");
  // The same text again changes nothing and gives no line.
  set_state_field("Waiting...");
  set_test_field(" ");
  set_state_field(" ");
  set_state_field("a state longer than the field");
  // The test field already holds " ". The state changes in between do not count, as each field is
  // compared with its own last text.
  set_test_field(" ");
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "mode \"Test Station\"",
                         "test \"No Test Selected\"",
                         "state \"Waiting...\"",
                         "test \" \"",
                         "state \" \"",
                         "state \"a state longer t\"",
                     }));
}

// The line moves each second; the log tells it once in 10 s, and not its clearing.
TEST_F(HeadlessScreen, TheProgressLineIsToldAtMostEveryTenSeconds) {
  testing_support::FakeClock clock;
  set_progress_listener(tell_progress);
  // The waits add up to 0, 1000, 9999, 9999, 10999, 11999 and 20999 ms. The text at 9999 is one
  // millisecond too early, the one at 10999 is told, and the last comes exactly 10000 ms later,
  // which is enough. The clearing at 9999 gives no line.
  const struct {
    int32_t after_ms;
    const char* text;
  } moves[] = {{0, "0:00 of 1:00"}, {1000, "0:01 of 1:00"}, {8999, "0:09 of 1:00"}, {0, ""},
               {1000, "0:10 of 1:00"}, {1000, "0:11 of 1:00"}, {9000, "0:20 of 1:00"}};
  for (const auto& move : moves) {
    clock.sleep_ms(move.after_ms);
    if (*move.text == '\0')
      clear_progress_line();
    else
      set_progress_line(move.text);
  }
  EXPECT_EQ(lines(), (std::vector<std::string>{"progress \"0:00 of 1:00\"", "progress \"0:10 of 1:00\"",
                                               "progress \"0:20 of 1:00\""}));
}

TEST_F(HeadlessScreen, AFatalErrorIsAnsweredAndEndsTheStationWith255) {
  testing::internal::GetCapturedStderr();
  EXPECT_EXIT(show_fatal_message("\nOpen of test capture file yxzvq001.x$x failed\n"), testing::ExitedWithCode(255),
              "001 Fatal Error Message: Open of test capture file yxzvq001.x\\$x failed \\| \\(answered Ok\\)\n"
              ".* 001 Ends with exit code 255: fatal error: Open of test capture file yxzvq001.x\\$x failed\n");
}

// A death test's standard error: the line "Waiting", then the ending line,
// both stamped in the same minute (but at the turn of one).
class TwoLines : public testing::MatcherInterface<const std::string&> {
 public:
  explicit TwoLines(std::string ending) : ending_(std::move(ending)) {}
  bool MatchAndExplain(const std::string& err, testing::MatchResultListener*) const override {
    const std::size_t first_end = err.find('\n');
    return told_lines(err) == std::vector<std::string>{"Waiting", ending_} &&
           (err.compare(0, 16, err, first_end + 1, 16) == 0 || err.compare(17, 6, "59.999") > 0);
  }
  void DescribeTo(std::ostream* os) const override { *os << "\"Waiting\", then \"" << ending_ << "\" in its minute"; }

 private:
  std::string ending_;
};

// The signal's line is its last, stamped with the local time as every
// other line is, here where the local day is often not UTC's.
TEST_F(HeadlessScreen, ASignalThatEndsTheStationIsItsLastLine) {
  testing::internal::GetCapturedStderr();
  for (const int signal_number : {SIGTERM, SIGABRT}) {
    const std::string ending = signal_number == SIGTERM ? "Ends on SIGTERM" : "Ends on SIGABRT (a crash)";
    EXPECT_EXIT(
        {
          ::setenv("TZ", "XYZ-14", 1);
          ::tzset();
          dos::install_ending_signals();
          write_station_log("Waiting");
          std::raise(signal_number);
        },
        testing::KilledBySignal(signal_number), testing::Matcher<const std::string&>(new TwoLines(ending)))
        << signal_number;
  }
}

}  // namespace
