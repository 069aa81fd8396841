/*
 * Takes and gives back the three lock files, and uses them to decide whether coordination files
 * left in the common path may be cleared. A lock is won by creating its file; when that is
 * refused, the stamp on the file decides whether its holder is alive. held_locks remembers this
 * station's holds between hold_lock and release_lock. LockWatch applies the same test at intervals
 * during a wait.
 */
#include "station/locks.h"

#include <array>
#include <optional>
#include <string>

#include "platform/dos/files.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/lock_takeover.h"
#include "platform/fileserver/server_clock.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/timing.h"

namespace {

constexpr std::array<Lock, 3> all_locks{Lock::parameters, Lock::evaluation, Lock::statistics};

struct HeldLock {
  // Where it was taken: the common path may move while it is held.
  std::string path;
  bool taken_over = false;
};
std::array<HeldLock, all_locks.size()> held_locks;

// The enumerators' order in Lock gives the index, so held_locks needs one entry for each of them.
std::size_t index_of(Lock lock) { return static_cast<std::size_t>(lock); }

const char* lock_file(Lock lock) {
  switch (lock) {
    case Lock::parameters:
      return parameter_lock_name;
    case Lock::evaluation:
      return evaluation_lock_name;
    case Lock::statistics:
      return statistics_lock_name;
  }
  return parameter_lock_name;
}

bool stale_by_server(const fileserver::LockLook& look) {
  const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
  // Without a server time nothing counts as stale, so a lock whose age cannot be told stays with
  // its holder.
  return now && !fileserver::fresh_by_server(look.stamp, *now);
}

// Created when free; otherwise judged by its stamp, and a stale one taken over.
bool create_free_or_stale(const char* name, bool& taken_over) {
  taken_over = false;
  if (sem_create(name) == 1) return true;
  const std::string path = common_path_join(name);
  const fileserver::LockLook look = fileserver::look_at_lock(path);
  // Released since the create was refused: free for the asking.
  if (look.absent) return sem_create(name) == 1;
  if (!look.plain || !stale_by_server(look) || !fileserver::take_over_lock(path, look)) return false;
  taken_over = true;
  // The takeover does not itself give the lock: the create decides again, and fails if another
  // station made the file first.
  return sem_create(name) == 1;
}

bool any_lock_there() {
  for (const Lock lock : all_locks) {
    if (sem_exists(lock_file(lock)) == 1) return true;
  }
  return false;
}

}  // namespace

bool hold_lock(Lock lock) {
  HeldLock& held = held_locks[index_of(lock)];
  if (!create_free_or_stale(lock_file(lock), held.taken_over)) return false;
  // The path is recorded now so that release_lock deletes this file even if the common path has
  // changed since.
  held.path = common_path_join(lock_file(lock));
  fileserver::hold_stamped(held.path);
  return true;
}

bool release_lock(Lock lock) {
  HeldLock& held = held_locks[index_of(lock)];
  // An empty path means no hold is recorded here; the current common path is then used.
  const std::string path = held.path.empty() ? common_path_join(lock_file(lock)) : held.path;
  fileserver::release_stamped(path);
  held = {};
  return sem_delete_at(path) == 1;
}

bool lock_taken_over(Lock lock) { return held_locks[index_of(lock)].taken_over; }

bool clear_unless_locks_live() {
  // Counts the locks taken from the front of all_locks. If the second is refused, only the first
  // is given back, and nothing is cleared.
  std::size_t taken = 0;
  while (taken < all_locks.size() && hold_lock(all_locks[taken])) ++taken;
  const bool cleared = taken == all_locks.size();
  if (cleared) clear_test_files();
  while (taken > 0) release_lock(all_locks[--taken]);
  return cleared;
}

LockWatch::LockWatch() : last_(dos::read_clock()) {}

LockHolders LockWatch::judge() {
  // The clock is first read at construction, so a wait shorter than one period never judges.
  if (elapsed_ms(last_, dos::read_clock()) < lock_judgement_period_ms) return LockHolders::not_judged;
  last_ = dos::read_clock();
  // Without this check, a path with no locks would have its files cleared and be reported as died.
  if (!any_lock_there()) return LockHolders::none;
  return clear_unless_locks_live() ? LockHolders::died : LockHolders::live;
}
