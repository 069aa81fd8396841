#include "coord/live_test.h"

#include <algorithm>
#include <optional>

#include "platform/dos/lock_stamps.h"
#include "platform/dos/search.h"
#include "platform/dos/server_clock.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/timing.h"

std::vector<std::string> running_selections;

namespace {

constexpr const char* test_locks[] = {parameter_lock_name, evaluation_lock_name};

// Files that mark a test's load as running: a test selection, or the go
// signal of an I/O test. Not "notest.sem", which stays until a clean-up.
std::vector<std::string> running_test_files() {
  std::vector<std::string> found;
  for (std::string& name : dos::find_files(common_path_join("*.sem"))) {
    const bool selection = dos::wildcard_match(selection_pattern, name) && !dos::same_name(name, stop_selection_name);
    if (selection || dos::same_name(name, io_go_name)) found.push_back(std::move(name));
  }
  return found;
}

// When the running test's locks were last found fresh.
dos::ClockReading found_live{};

// The paths as they were taken: a command may re-read a common path that moved.
std::vector<std::string> stamped;

}  // namespace

// A stamp ahead of the server's clock by more than a lifetime (the clock was
// set back) is no live holder's either: a holder stamps with the clock as it is.
bool fresh_by_server(const std::timespec& stamp, const std::timespec& now) {
  const double age =
      static_cast<double>(now.tv_sec - stamp.tv_sec) + static_cast<double>(now.tv_nsec - stamp.tv_nsec) / 1e9;
  return age < lock_lifetime_s && age > -lock_lifetime_s;
}

void stamp_test_locks() {
  for (const char* lock : test_locks) {
    stamped.push_back(common_path_join(lock));
    dos::hold_stamped(stamped.back());
  }
}

void stop_stamping_test_locks() {
  for (const std::string& path : stamped) dos::release_stamped(path);
  stamped.clear();
}

bool test_locks_live() {
  std::optional<std::timespec> now;
  for (const char* lock : test_locks) {
    const std::optional<std::timespec> stamp = dos::stamp_of(common_path_join(lock));
    if (!stamp) continue;
    if (!now) now = dos::server_now(test_parameters.common_path);
    if (!now || fresh_by_server(*stamp, *now)) return true;
  }
  return false;
}

void note_running_selections() {
  running_selections = running_test_files();
  found_live = dos::read_clock();
}

SelectionPoll poll_next_test_selection() {
  if (running_selections.empty()) return poll_test_selection();
  // Nothing of a running test is judged while the common path cannot be read.
  const dos::DirectoryState path = dos::directory_state(common_path_join(""));
  if (path != dos::DirectoryState::readable) return {0, path};
  if (elapsed_ms(found_live, dos::read_clock()) >= lock_lifetime_s * 1000) {
    // A coordinator that died during the test stops stamping: its files are
    // cleared as start-up would have cleared them.
    found_live = dos::read_clock();
    if (!test_locks_live()) {
      clear_semaphores();
      running_selections.clear();
    }
  }
  if (!running_selections.empty()) {
    const std::vector<std::string> present = running_test_files();
    std::erase_if(running_selections, [&present](const std::string& name) {
      return std::none_of(present.begin(), present.end(),
                          [&name](const std::string& p) { return dos::same_name(p, name); });
    });
    if (!running_selections.empty()) return {0, path};
  }
  return poll_test_selection();
}
