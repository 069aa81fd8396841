#include "station/locks.h"

#include <array>
#include <optional>
#include <string>

#include "platform/dos/files.h"
#include "platform/fileserver/held_files.h"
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
  // Its mark, empty when none could be made.
  std::string mark;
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

// The mark of the lock file that the server made at this time. Whole
// seconds: every kind of mount gives those alike (sshfs gives no more), and
// a server may settle the fraction only once the file is closed.
std::string mark_path(std::string_view lock_name, const std::timespec& made) {
  return common_path_join(std::string(lock_mark_prefix) + std::string(lock_name) + "." + std::to_string(made.tv_sec));
}

// Only this program's holder that stopped stamping its mark died: a holder
// without one may hold its locks as long as it likes (an operator at a
// dialog, a batch run), and its lock never changes while held.
bool dead_holder(std::string_view lock_name, const fileserver::LockLook& lock) {
  const fileserver::LockLook mark = fileserver::look_at_lock(mark_path(lock_name, lock.stamp));
  if (!mark.plain) return false;
  const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
  return now && !fileserver::fresh_by_server(mark.stamp, *now);
}

// Created when free; otherwise judged by its mark, and a dead holder's taken over.
bool create_free_or_dead(const char* name, bool& taken_over) {
  taken_over = false;
  if (sem_create(name) == 1) return true;
  const std::string path = common_path_join(name);
  const fileserver::LockLook look = fileserver::look_at_lock(path);
  // Released since the create was refused: free for the asking.
  if (look.absent) return sem_create(name) == 1;
  const auto still_dead = [name, &look] { return dead_holder(name, look); };
  if (!look.plain || !still_dead() || !fileserver::take_over_lock(path, look, still_dead)) return false;
  dos::remove_file(mark_path(name, look.stamp));
  taken_over = true;
  return sem_create(name) == 1;
}

// Made beside the lock and stamped while it is held; a station that ends
// however takes it along. A name taken already leaves the lock unmarked,
// which other stations never judge dead.
void mark_lock(HeldLock& held, const char* name) {
  const fileserver::LockLook lock = fileserver::look_at_lock(held.path);
  if (!lock.plain) return;
  const std::string mark = mark_path(name, lock.stamp);
  if (!dos::create_new(mark).ok()) return;
  fileserver::hold_file(mark);
  fileserver::hold_stamped(mark);
  held.mark = mark;
}

// By its name, as the lock is: each stamp moves its change time, which some
// servers settle only later, so its held identity may be out of date.
void remove_mark(HeldLock& held) {
  if (held.mark.empty()) return;
  fileserver::release_stamped(held.mark);
  sem_delete_at(held.mark);
  held.mark.clear();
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
  if (!create_free_or_dead(lock_file(lock), held.taken_over)) return false;
  held.path = common_path_join(lock_file(lock));
  mark_lock(held, lock_file(lock));
  return true;
}

bool release_lock(Lock lock) {
  HeldLock& held = held_locks[index_of(lock)];
  const std::string path = held.path.empty() ? common_path_join(lock_file(lock)) : held.path;
  // The mark first: a lock without one is never judged dead meanwhile.
  remove_mark(held);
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
