/*
 * Moves the capture files already in the common path into the raw data file's ".kept" companion.
 * keep_earlier_captures lists them, has kept_section turn each into a headed block of text, and
 * removes a file only after its block is appended. Files dated after the server's present time
 * stay and are not counted.
 */
#include "results/earlier_captures.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/dos/files.h"
#include "platform/dos/record_files.h"
#include "platform/dos/search.h"
#include "platform/fileserver/server_clock.h"
#include "results/raw_data.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/run_record.h"
#include "station/semaphores.h"

namespace {

std::string date_of(const std::timespec& time) {
  std::tm local{};
  std::array<char, 32> text{};
  if (::localtime_r(&time.tv_sec, &local) == nullptr) return {};
  return std::string(text.data(), std::strftime(text.data(), text.size(), "%a %b %d %H:%M:%S %Y", &local));
}

bool later(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The section of one capture file: empty when it cannot be read whole. A
// file dated after now by the server's clock is no earlier test's: the
// collection judges it.
std::string kept_section(const dos::FoundFile& found, const std::timespec& now, bool& later_than_now) {
  struct stat status {};
  dos::FilePtr capture;
  // The size is checked before reading and again in the loop, as the file may grow meanwhile.
  if (!dos::open_found(found, "r", capture, &status) || static_cast<std::size_t>(status.st_size) > capture_size_limit)
    return {};
  // Tells the caller why the section is empty: a file left for the collection is not a failure.
  later_than_now = later(status.st_mtim, now);
  if (later_than_now) return {};
  std::string text;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), capture.get())) {
    text.append(chunk.data(), got);
    if (text.size() > capture_size_limit) return {};
  }
  if (std::ferror(capture.get()) != 0) return {};
  if (!text.empty() && text.back() != '\n') text += '\n';
  // The heading makes the section non-empty even for an empty capture, which is therefore kept as
  // well.
  return "@@@\t" + found.name.substr(5, 3) + "\t" + seconds_text(fileserver::timespec_ns(status.st_mtim)) + "\t" +
         date_of(status.st_mtim) + "\n" + text;
}

}  // namespace

std::string kept_file_name(std::string_view raw_data_file) { return std::string(raw_data_file) + ".kept"; }

KeptCaptures keep_earlier_captures() {
  KeptCaptures result;
  const std::vector<dos::FoundFile> captures = dos::find_entries(common_path_join(capture_file_pattern));
  if (captures.empty()) return result;
  // The files' times come from the server, so they are compared with its clock and not this
  // station's.
  const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
  dos::RecordAppendFile kept(kept_file_name(test_parameters.raw_data_file));
  for (const dos::FoundFile& found : captures) {
    bool later_than_now = false;
    // Without an open kept file or the server's time the section stays empty, so each capture
    // counts as failed and is not deleted.
    const std::string section = kept && now ? kept_section(found, *now, later_than_now) : std::string();
    if (later_than_now) continue;
    // Deleted only once its copy is whole in the kept file.
    if (!section.empty() && kept.append(section).ok() && dos::remove_found(found)) {
      ++result.kept;
    } else {
      // Also reached when the copy was appended but the capture could not be removed.
      ++result.failed;
    }
  }
  return result;
}
