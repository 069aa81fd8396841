#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/search.h"
#include "results/raw_data.h"
#include "results/raw_data_write.h"
#include "screen/messages.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/timing.h"

std::vector<std::string> collected_station_ids;

namespace {

void fatal(const std::string& text) { show_error_message(text, 1, 1); }

// A capture file's lines, unchanged, its last line ended so that the next
// record starts a line of its own. Empty when it cannot be read.
std::optional<std::string> read_capture(const dos::FoundFile& found) {
  dos::FilePtr capture = dos::open_found(found, "r");
  if (!capture) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), capture.get())) text.append(chunk.data(), got);
  if (std::ferror(capture.get()) != 0) return std::nullopt;
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

int16_t collect_capture_files() {
  collected_station_ids.clear();
  // The wait holds both locks, and a variance written by hand may be hours:
  // Esc ends it, and the collection runs at once.
  wait_ms_or_esc(static_cast<int32_t>(test_parameters.variance_sec) * 1000);
  const int count = count_common_files(capture_file_pattern);
  if (count == 0) {
    dos::bell();
    // A common path that is gone holds no files: that is the news, not that no station sent one.
    const std::string problem = common_path_problem();
    show_error_message(problem.empty() ? "\nNo Test Files collected!\n" : problem, 1, 0);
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
  if (!raw) fatal(dos::format("\nSummary data file %s Open Failure\n", raw_name.c_str()));
  for (const dos::FoundFile& found : captures) {
    const std::string path = common_path_join(found.name);
    const std::optional<std::string> record = read_capture(found);
    if (!record) fatal(dos::format("\nTest data file %s Open Failure\n", path.c_str()));
    // A record that did not reach the raw data file is not deleted.
    append_to_raw_data(raw, *record);
    collected_station_ids.push_back(found.name.substr(5, 3));
    if (!dos::remove_found(found)) fatal(dos::format("\nTest data file %s Delete Failure\n", path.c_str()));
  }
  return count_common_files(capture_file_pattern) > 0 ? 0 : 1;
}
