/*
 * Writes time-stamped lines with the station ID to standard error while the log is on, and a last
 * line when a signal ends the program. Ordinary lines go through write_station_log, which also
 * leaves behind the zone offset and station ID that tell_ending_signal cannot look up itself.
 * Fields and progress are filtered first, against what was last told. start_station_log has to
 * come first, as the ordinary tellers return at once while log_on is false.
 */
#include "screen/station_log.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "platform/dos/clock.h"
#include "platform/dos/ending_signals.h"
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

// Splits at each line-end character, so "a\r\n b " has an empty part between \r and \n; that part
// is dropped and the result is "a | b".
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

// What a signal handler, which may not look up the time zone or allocate,
// needs for its line: the local time's offset and the station ID as the
// last line told them.
std::atomic<long> utc_offset_s{0};
// Lets only the first signal write a line; start_station_log arms it again.
std::atomic<bool> signal_told{false};
char told_station_id[8] = {};

std::string time_stamp() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Kept for tell_ending_signal. Until a first line has been written the offset is 0, and the
  // signal's line would show UTC.
  utc_offset_s.store(local.tm_gmtoff);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03ld", now.tv_nsec / 1'000'000);
  return text;
}

// A line built in a fixed buffer, digits and all, as a signal handler may.
class SignalLine {
 public:
  void text(const char* part) {
    while (*part != '\0' && length_ < sizeof line_) line_[length_++] = *part++;
  }
  void number(long long value, int width) {
    char digits[20];
    int count = 0;
    // Digits come out last first and are copied in reverse below. The body runs at least once, so
    // 0 still gives a digit; 7 with width 3 becomes 007. Negative values are not handled.
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && count < 20);
    while (count < width && count < 20) digits[count++] = '0';
    while (count > 0 && length_ < sizeof line_) line_[length_++] = digits[--count];
  }
  void write() const { [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line_, length_); }

 private:
  char line_[128] = {};
  std::size_t length_ = 0;
};

const char* signal_name(int signal_number) {
  switch (signal_number) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGABRT: return "SIGABRT (a crash)";
    case SIGQUIT: return "SIGQUIT (a crash)";
    case SIGSEGV: return "SIGSEGV (a crash)";
    case SIGBUS: return "SIGBUS (a crash)";
    case SIGFPE: return "SIGFPE (a crash)";
    case SIGILL: return "SIGILL (a crash)";
    default: return "a signal";
  }
}

}  // namespace

void tell_ending_signal(int signal_number) noexcept {
  if (signal_told.exchange(true)) return;
  std::timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The local day's date, in eras of 400 years whose years start in March,
  // so that a leap day falls last (localtime_r may not run here).
  const long long local = now.tv_sec + utc_offset_s.load();
  // Division in C++ rounds towards zero, so a time before 1970 is first moved back by 86,399 s to
  // round down to its own day. The era below is corrected the same way.
  const long long day = (local >= 0 ? local : local - 86399) / 86400, second = local - day * 86400;
  // Day 0, 1 January 1970, shifts to 719468: era 4, day 135080 of it, year 369 of the era and day
  // 306 counted from 1 March. That gives month index 10, so January, and day 1; January and
  // February belong to the next calendar year, hence 369 + 1600 + 1 = 1970.
  const long long shifted = day + 719468, era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const long long of_era = shifted - era * 146097;
  const long long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const long long day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long month_index = (5 * day_of_year + 2) / 153;
  const long long month = month_index < 10 ? month_index + 3 : month_index - 9;
  SignalLine line;
  line.number(year_of_era + era * 400 + (month <= 2 ? 1 : 0), 4);
  line.text("-");
  line.number(month, 2);
  line.text("-");
  line.number(day_of_year - (153 * month_index + 2) / 5 + 1, 2);
  line.text(" ");
  line.number(second / 3600, 2);
  line.text(":");
  line.number(second / 60 % 60, 2);
  line.text(":");
  line.number(second % 60, 2);
  line.text(".");
  line.number(now.tv_nsec / 1'000'000, 3);
  line.text(" ");
  line.text(told_station_id);
  line.text(" Ends on ");
  line.text(signal_name(signal_number));
  line.text("\n");
  line.write();
}

void start_station_log() {
  log_on = true;
  // Armed before the handler is installed, so a signal arriving right after that is still told.
  signal_told = false;
  dos::set_ending_note(tell_ending_signal);
}

bool station_log_on() { return log_on; }

void stop_station_log() {
  dos::set_ending_note(nullptr);
  log_on = false;
  told_fields.clear();
  progress_told.reset();
}

void write_station_log(std::string_view text) {
  if (!log_on) return;
  const std::string line = time_stamp() + " " + station_identity.station_id + " " + one_line(text) + "\n";
  // copy() returns how many characters it took, at most 7, and the terminator goes right behind
  // them: "001" puts it at index 3.
  told_station_id[station_identity.station_id.copy(told_station_id, sizeof told_station_id - 1)] = '\0';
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
  // Texts that come too early are dropped, not saved for later. The first one after a start is
  // told at once, because progress_told is still empty.
  if (progress_told && dos::elapsed_ms(*progress_told, now) < progress_period_ms) return;
  progress_told = now;
  write_station_log("progress \"" + std::string(text) + "\"");
}
