#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/search.h"
#include "results/raw_data.h"
#include "results/raw_data_write.h"
#include "screen/countdown.h"
#include "screen/messages.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/timing.h"

std::vector<LeftCapture> captures_left;

namespace {

bool earlier(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

enum class CaptureOutcome { read, unreadable, older_than_test, too_large };

struct CaptureRead {
  CaptureOutcome outcome = CaptureOutcome::unreadable;
  std::string text;
};

// A capture file's lines, unchanged, its last line ended so that the next
// record starts a line of its own. Its times are the file server's, as is
// the selection's, so the stations' clocks do not matter.
CaptureRead read_capture(const dos::FoundFile& found) {
  struct stat status {};
  dos::FilePtr capture;
  if (!dos::open_found(found, "r", capture, &status)) return {};
  if (earlier(status.st_mtim, selection_posted_at)) return {CaptureOutcome::older_than_test, {}};
  if (static_cast<std::size_t>(status.st_size) > capture_size_limit) return {CaptureOutcome::too_large, {}};
  CaptureRead read{CaptureOutcome::read, {}};
  std::array<char, 4096> chunk{};
  // The file may grow while it is read: no more than the limit is taken.
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), capture.get())) {
    read.text.append(chunk.data(), got);
    if (read.text.size() > capture_size_limit) return {CaptureOutcome::too_large, {}};
  }
  if (std::ferror(capture.get()) != 0) return {};
  if (!read.text.empty() && read.text.back() != '\n') read.text += '\n';
  return read;
}

// The names on one line of the warning, which is 63 characters wide.
constexpr std::size_t names_per_line = 3;

std::string left_line(const char* heading, LeftReason reason) {
  std::vector<std::string> names;
  for (const LeftCapture& left : captures_left)
    if (left.reason == reason) names.push_back(left.file_name);
  if (names.empty()) return {};
  std::string line = heading;
  // When they do not all fit, the last place says how many more there are.
  const std::size_t shown = names.size() <= names_per_line ? names.size() : names_per_line - 1;
  for (std::size_t i = 0; i < shown; ++i) line += " " + names[i];
  if (shown < names.size()) line += dos::format(" and %lu more", static_cast<unsigned long>(names.size() - shown));
  return line + "\n";
}

// The capture files of the stations expected, or of any station.
int records_come(const std::vector<std::string>* expected_ids) {
  int come = 0;
  for (const std::string& name : dos::find_files(common_path_join(capture_file_pattern))) {
    const std::string id = name.substr(5, 3);
    const bool expected = expected_ids == nullptr || std::any_of(expected_ids->begin(), expected_ids->end(),
                                                                 [&](const std::string& e) { return dos::same_name(e, id); });
    if (expected) ++come;
  }
  return come;
}

std::string records_line(const std::vector<std::string>* expected_ids, int32_t seconds) {
  const std::string of =
      expected_ids != nullptr ? dos::format(" of %lu expected", static_cast<unsigned long>(expected_ids->size())) : "";
  return dos::format("Records %d%s; collecting in %d s", records_come(expected_ids), of.c_str(),
                     static_cast<int>(seconds));
}

}  // namespace

std::string captures_left_lines() {
  return left_line("Older than this test:", LeftReason::older_than_test) +
         left_line("Larger than 64 KiB:", LeftReason::too_large);
}

int16_t collect_capture_files(std::vector<std::string>* collected_ids, const std::vector<std::string>* expected_ids) {
  if (collected_ids != nullptr) collected_ids->clear();
  captures_left.clear();
  {
    const int32_t variance = static_cast<int32_t>(test_parameters.variance_sec) * 1000;
    const Countdown countdown(variance, [expected_ids](int32_t left) { return records_line(expected_ids, left); });
    // The wait holds both locks, and a variance written by hand may be hours:
    // Esc ends it, and the collection runs at once.
    wait_ms_or_esc(variance);
  }
  const int count = count_common_files(capture_file_pattern);
  if (count == 0) {
    dos::bell();
    // A common path that is gone holds no files: that is the news, not that no station sent one.
    show_error_message(common_path_problem_or("\nNo Test Files collected!\n"), wait_for_ok, not_fatal);
    return 0;
  }

  // Each capture is read and deleted by the name the search listed it under;
  // names that differ in the case of "yxzvq" only keep the search's order.
  std::vector<dos::FoundFile> captures = dos::find_entries(common_path_join(capture_file_pattern));
  if (captures.size() > static_cast<std::size_t>(count)) captures.resize(static_cast<std::size_t>(count));
  std::stable_sort(captures.begin(), captures.end(), [](const dos::FoundFile& a, const dos::FoundFile& b) {
    return dos::listed_before(a.name.substr(5, 3), b.name.substr(5, 3));
  });

  const std::string& raw_name = test_parameters.raw_data_file;
  dos::RecordAppendFile raw(raw_name);
  if (!raw) show_fatal_message(dos::format("\nSummary data file %s Open Failure\n", raw_name.c_str()));
  for (const dos::FoundFile& found : captures) {
    const std::string path = common_path_join(found.name);
    const CaptureRead capture = read_capture(found);
    switch (capture.outcome) {
      case CaptureOutcome::unreadable:
        show_fatal_message(dos::format("\nTest data file %s Open Failure\n", path.c_str()));
      case CaptureOutcome::older_than_test: captures_left.push_back({found.name, LeftReason::older_than_test}); continue;
      case CaptureOutcome::too_large: captures_left.push_back({found.name, LeftReason::too_large}); continue;
      case CaptureOutcome::read: break;
    }
    // A record that did not reach the raw data file is not deleted.
    append_to_raw_data(raw, capture.text);
    if (collected_ids != nullptr) collected_ids->push_back(found.name.substr(5, 3));
    if (!dos::remove_found(found)) show_fatal_message(dos::format("\nTest data file %s Delete Failure\n", path.c_str()));
  }
  return count_common_files(capture_file_pattern) > 0 ? 0 : 1;
}
