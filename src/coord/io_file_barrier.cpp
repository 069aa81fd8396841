#include "coord/io_file_barrier.h"

#include <string>
#include <vector>

#include "loads/io_load.h"
#include "platform/dos/search.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/semaphores.h"
#include "station/timing.h"

namespace {

// Lets late stations begin building before the counts are trusted.
constexpr int32_t settle_ms = 20000;

}  // namespace

int16_t await_io_test_files() {
  int last_balanced = -1;
  while (true) {
    // A common path that is gone counts no files at all, which would read as balanced.
    if (!common_path_problem().empty()) return -1;
    const std::vector<std::string> failed = dos::find_files(common_path_join(station_failed_pattern));
    if (!failed.empty()) {
      sem_delete(failed.front());
      return -1;
    }
    // The wait holds both locks, so the operator must be able to end it.
    if (wait_ms_or_esc(settle_ms)) return -1;
    const int begun = count_common_files(station_begun_pattern);
    const int built = count_common_files(station_built_pattern);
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
