/*
 * Coordinates stations through files in the common path: a file's being there is the signal and
 * its name says which one. Posting creates a file, clearing deletes it, and waiting polls the
 * directory until a file appears or goes. Names are joined to test_parameters.common_path at the
 * moment of each call, so that setting has to be in place first. What the polls learn is returned
 * to the caller, except batch_running and selection_posted_at, which other code reads as globals.
 */
#include "station/semaphores.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/dos/assertion.h"
#include "platform/dos/current_directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/server_clock.h"
#include "station/common_files.h"
#include "station/hidden_files.h"
#include "station/locks.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"
#include "station/timing.h"

int16_t batch_running = 0;
std::timespec selection_posted_at{};

namespace {

// The file that posts each test selection.
struct Selection {
  const char* name;
  int16_t code;
};
constexpr std::array<Selection, 4> selections{{
    {io_selection_name, test_io},
    {nic_selection_name, test_nic},
    {cpu_selection_name, test_cpu},
    {stop_selection_name, test_stop},
}};

// The locks and the selection a station gives back however it ends. Not
// the stop selection: the stop command must outlive the station that gave it.
bool held_until_end(std::string_view name) {
  for (const char* held : {parameter_lock_name, evaluation_lock_name, statistics_lock_name, nic_selection_name,
                           io_selection_name, cpu_selection_name, io_go_name, io_no_go_name}) {
    if (dos::same_name(name, held)) return true;
  }
  return false;
}

std::vector<std::string> find_common_files(std::string_view pattern) {
  return dos::find_files(common_path_join(pattern));
}

}  // namespace

std::string common_path_join(std::string_view name) { return dos::join_dos_path(test_parameters.common_path, name); }

int sem_exists(std::string_view name) { return dos::file_exists(common_path_join(name)) ? 1 : 0; }

int sem_create(std::string_view name, std::timespec* stamp) {
  const std::string path = common_path_join(name);
  // Creation fails when the file is already there, so of several stations posting one name a
  // single one gets 1. Only a file created here goes on to be held; one that another station made
  // is left to that station.
  if (!dos::create_new(path, stamp).ok()) return 0;
  if (held_until_end(name)) fileserver::hold_file(path);
  return 1;
}

int sem_delete(std::string_view name) { return sem_delete_at(common_path_join(name)); }

// Takes the path as it was joined earlier, so a file can still be deleted after the common path
// setting has changed.
int sem_delete_at(const std::string& path) {
  const bool deleted = dos::remove_file(path).ok();
  // Let go even when the deletion failed, so 0 does not mean that the file is still held.
  fileserver::let_go_file(path);
  return deleted ? 1 : 0;
}

void clear_semaphores() {
  for (const char* lock : {parameter_lock_name, evaluation_lock_name, statistics_lock_name}) sem_delete(lock);
  clear_test_files();
}

void clear_test_files() {
  for (const char* pattern : {selection_pattern, io_decision_pattern, station_stage_pattern, group_pattern})
    delete_common_files(pattern);
  remove_stale_own_hidden_files();
}

std::string common_path_problem() { return common_path_problem(dos::directory_state(common_path_join(""))); }

std::string common_path_named() {
  std::string named = test_parameters.common_path;
  // With no start directory known, the message falls back to the plain ".".
  if (named == "." && !dos::start_directory().empty()) named = dos::start_directory();
  return named;
}

std::string common_path_problem(dos::DirectoryState state) {
  if (state == dos::DirectoryState::readable) return {};
  return dos::format("\nCommon path %s\n%s\n", common_path_named().c_str(),
                     state == dos::DirectoryState::missing ? "is not there" : "cannot be read");
}

std::string common_path_problem_or(std::string message) {
  std::string problem = common_path_problem();
  return problem.empty() ? message : problem;
}

int count_common_files(std::string_view pattern) { return static_cast<int>(find_common_files(pattern).size()); }

// Each file as the search listed it: a name is never split again into a path.
void delete_common_files(std::string_view pattern) {
  for (const dos::FoundFile& found : dos::find_entries(common_path_join(pattern))) dos::remove_found(found);
}

const char* selection_file(int16_t code) {
  DOS_ASSERT(code == test_nic || code == test_io || code == test_cpu || code == test_stop);
  // The result is used without a check for the end, which rests on the assertion above: a code
  // accepted there needs its row in selections as well.
  const auto named = std::find_if(selections.begin(), selections.end(),
                                  [code](const Selection& selection) { return selection.code == code; });
  return named->name;
}

int post_test_selection(int16_t code) {
  if (sem_create(selection_file(code), &selection_posted_at) == 1) return 1;
  selection_posted_at = fileserver::server_now(test_parameters.common_path).value_or(std::timespec{});
  return 0;
}

SelectionPoll poll_test_selection() {
  const dos::Listing found = dos::list_entries(common_path_join(selection_pattern));
  SelectionPoll poll{0, found.state};
  // The state goes back with code 0, so a caller can tell a path that could not be searched from
  // one that holds no selection.
  if (found.entries.empty()) return poll;
  for (const Selection& selection : selections) {
    // Only the first entry listed counts: if the CPU selection comes before the stop selection,
    // the code is 3. A name that fits the pattern but is not in the table leaves the code 0.
    if (dos::same_name(found.entries.front().name, selection.name)) {
      poll.code = selection.code;
      break;
    }
  }
  return poll;
}

// A coordinator that died never posts its decision nor ends its test: once
// its locks are stale, the waits clear its files as a start-up would.
int wait_io_decision() {
  LockWatch watch;
  while (true) {
    const std::vector<std::string> found = find_common_files(io_decision_pattern);
    // The search comes before the wait, so a decision already posted is answered without delay.
    // The first file listed decides, and any name other than io_go_name means 0.
    if (!found.empty()) return dos::same_name(found.front(), io_go_name) ? 1 : 0;
    wait_ms(poll_period_ms);
    // Esc and a dead coordinator give the same 0 as a posted no-go; the caller cannot tell them
    // apart.
    if (esc_pressed() || watch.judge() == LockHolders::died) return 0;
  }
}

int wait_until_gone(std::string_view name) {
  const std::string path = common_path_join(name);
  LockWatch watch;
  while (dos::file_exists(path)) {
    wait_ms(poll_period_ms);
    if (esc_pressed()) break;
    // The verdict is not used here: the loop ends when the file is gone or on Esc, and both return
    // 1.
    watch.judge();
  }
  return 1;
}

// Refreshes batch_running as a side effect. With no group files it is 0 and so is the answer; with
// files for other groups only, both are 1; with this station's own among them, batch_running is 1
// and the answer 0. The name compared is group_sem_name, so build_group_sem_name must have run
// before.
int group_not_selected() {
  const std::vector<std::string> groups = find_common_files(group_pattern);
  if (groups.empty()) {
    batch_running = 0;
    return 0;
  }
  batch_running = 1;
  for (const std::string& group : groups) {
    if (dos::same_name(group, station_identity.group_sem_name)) return 0;
  }
  return 1;
}
