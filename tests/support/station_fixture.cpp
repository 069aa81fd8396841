#include "support/station_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "coord/blanker.h"
#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "coord/test_run_state.h"
#include "params/parameter_file.h"
#include "params/test_parameters.h"
#include "platform/ui/keys.h"
#include "shell/program_state.h"

namespace {

std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

void StationFixture::SetUp() {
  ScreenFixture::SetUp();
  build_group_sem_name(station_identity);
  test_parameters = TestParameters{};
  test_parameters.common_path = directory();
  parameter_file_name = "qxlparms.cfg";
  backup_file_name = "qrzhxkm.bkp";
  batch_running = 0;
  clear_on_exit = 0;
  blanked = false;
  blanker_tick = 0;
  test_comment.clear();
  test_type_name.clear();
  write_parameter_file(0, 0, 20);
  ASSERT_EQ(read_parameter_file(), 0);
  input().on_starved = [this] {
    if (!answers.empty()) {
      auto answer = std::move(answers.front());
      answers.pop_front();
      answer();
      return;
    }
    acknowledged.emplace_back(message_title(), message_text());
    input().push_key(ui::key::enter);
  };
}

void StationFixture::write_parameter_file(int test_length_min, int variance_sec, int blank_interval_min) const {
  const auto line = [](auto value) { return std::to_string(value) + "\r\n"; };
  write_file("qxlparms.cfg", "User Name\r\nLAN Name\r\n512\r\n1\r\n1\r\n1\r\n1\r\n4096\r\n" + line(test_length_min) +
                                 line(variance_sec) + line(blank_interval_min) + directory() +
                                 "\r\nraw.dat\r\nbatch.dat\r\nstat.dat\r\nQX Dezo(tm) Tessaron(tm) Version 2.10\r\n");
}

std::string StationFixture::message_text() const {
  std::string text;
  for (int row = 8; row <= 13; ++row) text += trimmed(text_at(9, row, 63)) + "\n";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string StationFixture::message_title() const {
  std::string title = trimmed(text_at(9, 7, 63));
  return title.substr(title.find_first_not_of(' ') == std::string::npos ? title.size() : title.find_first_not_of(' '));
}

std::string StationFixture::as_shown(std::string_view text) {
  std::string shown(text);
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  return shown;
}

bool StationFixture::exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(directory()) / name);
}

std::string StationFixture::bytes_of(const std::string& name) const {
  std::ifstream in(std::filesystem::path(directory()) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
