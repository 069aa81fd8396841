#pragma once
// A station on the memory display whose common path is the fixture's
// directory, with a parameter file of test length 0 and variance 0. Waiting
// messages are read and acknowledged by themselves unless a test scripts
// its own answers.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/screen_fixture.h"

class StationFixture : public ScreenFixture {
 protected:
  void SetUp() override;

  // The text of the message window on the screen, lines joined by "\n", trailing blanks dropped.
  std::string message_text() const;
  std::string message_title() const;
  // A message text as message_text() shows it.
  static std::string as_shown(std::string_view text);

  // What each waiting message showed (title, then text), in order.
  std::vector<std::pair<std::string, std::string>> acknowledged;
  // Answers for the next times the program waits for input; once used up,
  // a waiting message is recorded and acknowledged with Enter.
  std::deque<std::function<void()>> answers;

  // Rewrites the parameter file with these settings (the rest as the defaults).
  void write_parameter_file(int test_length_min, int variance_sec, int blank_interval_min,
                            const std::string& raw_data_file = "raw.dat",
                            const std::string& stats_file = "stat.dat") const;

  // A capture record of another station as one written during the test
  // about to start: stamped later than its selection will be.
  void write_capture(const std::string& station_id, std::string_view record) const;

  bool exists(const std::string& name) const { return temp_dir().has(name); }
  std::string bytes_of(const std::string& name) const { return temp_dir().read(name); }
  void remove(const std::string& name) const { std::filesystem::remove(temp_dir().file(name)); }
  // A file of this many bytes that the NIC load reads in place of the program's own.
  void use_load_file(std::size_t bytes) const;
};
