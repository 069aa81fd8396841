/*
 * Starts each test as a station that has read its own parameter file, and keeps the program from
 * stalling when the scripted input runs out. The hook set in SetUp then plays the next scripted
 * answer or, with none left, records the message window and presses Enter. The window is read back
 * from fixed rows and columns of the screen, so these helpers depend on where the program draws
 * it.
 */
#include "support/station_fixture.h"

#include <chrono>

#include "platform/ui/keys.h"
#include "station/parameter_file.h"
#include "station/common_files.h"
#include "support/parameter_text.h"

namespace {

std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

void StationFixture::SetUp() {
  ScreenFixture::SetUp();
  write_parameter_file(0, 0, 20);
  ASSERT_EQ(read_parameter_file(), 0);
  input().on_starved = [this] {
    if (!answers.empty()) {
      // The answer leaves the queue before it runs, so one that makes the program wait again finds
      // its successor in front.
      auto answer = std::move(answers.front());
      answers.pop_front();
      answer();
      return;
    }
    // Read before Enter is queued, while the message is still on the screen.
    acknowledged.emplace_back(message_title(), message_text());
    input().push_key(ui::key::enter);
  };
}

void StationFixture::write_parameter_file(int test_length_min, int variance_sec, int blank_interval_min,
                                          const std::string& raw_data_file, const std::string& stats_file) const {
  write_file("qxlparms.cfg", parameter_text({.test_length_min = std::to_string(test_length_min),
                                             .variance_sec = std::to_string(variance_sec),
                                             .blank_interval_min = std::to_string(blank_interval_min),
                                             .common_path = directory(),
                                             .raw_data_file = raw_data_file,
                                             .stats_file = stats_file}));
}

std::string StationFixture::message_text() const {
  std::string text;
  // A blank row adds just "\n", and as_shown() drops those at the end: one line of text and five
  // blank rows give that line alone.
  for (int row = 8; row <= 13; ++row) text += trimmed(text_at(9, row, 63)) + "\n";
  return as_shown(text);
}

std::string StationFixture::message_title() const {
  const std::string title = trimmed(text_at(9, 7, 63));
  const std::size_t first = title.find_first_not_of(' ');
  // A blank title gives npos, on which substr would throw.
  return first == std::string::npos ? std::string() : title.substr(first);
}

std::string StationFixture::as_shown(std::string_view text) {
  std::string shown(text);
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  return shown;
}

void StationFixture::use_load_file(std::size_t bytes) const {
  write_file(program_copy_name, std::string(bytes, 'x'));
}

void StationFixture::write_capture(const std::string& station_id, std::string_view record) const {
  const std::string name = "yxzvq" + station_id + ".x$x";
  write_file(name, record);
  const auto path = temp_dir().file(name);
  // One minute ahead of the time the write left.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::minutes(1));
}
