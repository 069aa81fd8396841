#include "screen/station_log.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "platform/dos/clock.h"
#include "platform/dos/utf8.h"
#include "station/station_identity.h"

namespace {

bool log_on = false;
// Each field's text as last told.
std::map<std::string, std::string, std::less<>> told_fields;

constexpr int32_t progress_period_ms = 10'000;
std::optional<dos::ClockReading> progress_told;

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::string one_line(std::string_view text) {
  std::string line;
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && !is_line_end(text[end])) ++end;
    if (const std::string_view part = trimmed(text.substr(0, end)); !part.empty()) {
      if (!line.empty()) line += " | ";
      line += dos::controls_visible(part);
    }
    text.remove_prefix(end < text.size() ? end + 1 : end);
  }
  return line;
}

std::string time_stamp() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03ld", now.tv_nsec / 1'000'000);
  return text;
}

}  // namespace

void start_station_log() { log_on = true; }

bool station_log_on() { return log_on; }

void stop_station_log() {
  log_on = false;
  told_fields.clear();
  progress_told.reset();
}

void write_station_log(std::string_view text) {
  if (!log_on) return;
  const std::string line = time_stamp() + " " + station_identity.station_id + " " + one_line(text) + "\n";
  // One write, so lines of stations that share a log stay whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void tell_field(std::string_view name, std::string_view text) {
  if (!log_on) return;
  const auto told = told_fields.find(name);
  if (told != told_fields.end() && told->second == text) return;
  told_fields[std::string(name)] = text;
  write_station_log(std::string(name) + " \"" + std::string(text) + "\"");
}

void tell_progress(std::string_view text) {
  if (!log_on || text.empty()) return;
  const dos::ClockReading now = dos::read_clock();
  if (progress_told && dos::elapsed_ms(*progress_told, now) < progress_period_ms) return;
  progress_told = now;
  write_station_log("progress \"" + std::string(text) + "\"");
}
