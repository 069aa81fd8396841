#include "coord/io_file_barrier.h"

#include <optional>
#include <string>
#include <vector>

#include "loads/io_load.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "screen/countdown.h"
#include "screen/progress_line.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/semaphores.h"
#include "station/timing.h"

namespace {

// Lets late stations begin building before the counts are trusted.
constexpr int32_t settle_ms = 20000;

// What the last poll found, against the stations expected; while the wait
// goes on, with the seconds to the next poll.
struct FileCounts {
  int begun = 0;
  int built = 0;
  int failed = 0;
};

std::string counts_line(const std::optional<FileCounts>& counts, std::optional<std::size_t> expected,
                        std::optional<int32_t> next_in) {
  const std::string of = expected ? dos::format(" of %lu expected", static_cast<unsigned long>(*expected)) : "";
  const std::string next = next_in ? dos::format("; next count in %d s", static_cast<int>(*next_in)) : "";
  if (!counts) return dos::format("Test files%s: first count in %d s", of.c_str(), static_cast<int>(next_in.value_or(0)));
  return dos::format("Test files begun %d, built %d, failed %d%s%s", counts->begun, counts->built, counts->failed,
                     of.c_str(), next.c_str());
}

int count_begun() { return count_common_files(station_begun_pattern); }
int count_built() { return count_common_files(station_built_pattern); }

}  // namespace

int16_t await_io_test_files(std::optional<std::size_t> expected) {
  int last_balanced = -1;
  std::optional<FileCounts> counts;
  while (true) {
    // A common path that is gone counts no files at all, which would read as balanced.
    if (!common_path_problem().empty()) return -1;
    const std::vector<std::string> failed = dos::find_files(common_path_join(station_failed_pattern));
    if (!failed.empty()) {
      // Left on the line while the operator reads why the test does not start.
      set_progress_line(counts_line(FileCounts{count_begun(), count_built(), static_cast<int>(failed.size())},
                                    expected, std::nullopt));
      sem_delete(failed.front());
      return -1;
    }
    {
      const Countdown countdown(settle_ms, [&](int32_t left) { return counts_line(counts, expected, left); });
      // The wait holds both locks, so the operator must be able to end it.
      if (wait_ms_or_esc(settle_ms)) return -1;
    }
    const int begun = count_begun();
    const int built = count_built();
    counts = FileCounts{begun, built, 0};
    if (begun != built) continue;
    if (begun == last_balanced) {
      sem_delete(station_sem_name(station_begun));
      sem_delete(station_sem_name(station_built));
      set_state_field("Files All Done");
      return static_cast<int16_t>(begun);
    }
    last_balanced = begun;
  }
}
