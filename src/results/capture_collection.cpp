#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "coord/semaphores.h"
#include "coord/timing.h"
#include "params/test_parameters.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/search.h"
#include "results/raw_data.h"
#include "shell/messages.h"

namespace {

const char* const capture_pattern = "yxzvq???.x$x";

void fatal(const std::string& text) { show_error_message(text, 1, 1); }

// Appends one capture file to the raw data file, line by line, unchanged.
// False when the raw data file reported a write error, so the capture stays.
bool append_capture(std::FILE* raw, std::FILE* capture) {
  std::array<char, 81> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), capture) != nullptr) std::fputs(line.data(), raw);
  return std::fflush(raw) == 0 && std::ferror(raw) == 0;
}

}  // namespace

int16_t collect_capture_files() {
  wait_ms(static_cast<int32_t>(test_parameters.variance_sec) * 1000);
  const int count = count_common_files(capture_pattern);
  if (count == 0) {
    dos::bell();
    show_error_message("\nNo Test Files collected!\n", 1, 0);
    return 0;
  }

  // Each capture is read and deleted by the name the search listed it under;
  // names that differ in the case of "yxzvq" only keep the search's order.
  std::vector<dos::FoundFile> captures = dos::find_entries(common_path_join(capture_pattern));
  if (captures.size() > static_cast<std::size_t>(count)) captures.resize(static_cast<std::size_t>(count));
  std::stable_sort(captures.begin(), captures.end(), [](const dos::FoundFile& a, const dos::FoundFile& b) {
    return dos::listed_before(a.name.substr(5, 3), b.name.substr(5, 3));
  });

  const std::string& raw_name = test_parameters.raw_data_file;
  dos::FilePtr raw = dos::open_file(raw_name, "a");
  if (!raw) fatal(dos::format("\nSummary data file %s Open Failure\n", raw_name.c_str()));
  for (const dos::FoundFile& found : captures) {
    const std::string path = common_path_join(found.name);
    dos::FilePtr capture = dos::open_found(found, "r");
    if (!capture) fatal(dos::format("\nTest data file %s Open Failure\n", path.c_str()));
    const bool copied = append_capture(raw.get(), capture.get());
    dos::close_file(capture);
    // A record that did not reach the raw data file is not deleted.
    if (!copied) fatal(dos::format("\nSummary data file %s Write Failure\n", raw_name.c_str()));
    if (!dos::remove_found(found)) fatal(dos::format("\nTest data file %s Delete Failure\n", path.c_str()));
  }
  dos::close_file(raw);
  return count_common_files(capture_pattern) > 0 ? 0 : 1;
}
