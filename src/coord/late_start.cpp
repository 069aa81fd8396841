#include "coord/late_start.h"

#include <algorithm>

#include "platform/dos/search.h"
#include "station/common_files.h"
#include "station/semaphores.h"

std::vector<std::string> running_selections;
std::optional<LockWatch> start_up_locks;

namespace {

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

}  // namespace

void clear_or_note_running_test() {
  if (clear_unless_locks_live()) return;
  running_selections = running_test_files();
  start_up_locks.emplace();
}

SelectionPoll poll_next_test_selection() {
  if (running_selections.empty() && !start_up_locks) return poll_test_selection();
  // Nothing of a running test is judged while the common path cannot be read.
  const dos::DirectoryState path = dos::directory_state(common_path_join(""));
  if (path != dos::DirectoryState::readable) return {0, path};
  if (start_up_locks) {
    // A coordinator that died during the test stops stamping: its files are
    // cleared as start-up would have cleared them.
    const LockHolders holders = start_up_locks->judge();
    if (holders == LockHolders::died) running_selections.clear();
    if (holders == LockHolders::died || holders == LockHolders::none) start_up_locks.reset();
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
