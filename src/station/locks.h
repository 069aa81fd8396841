#pragma once
// Holding and releasing the lock files that keep two stations from editing
// the parameters, evaluating or making statistics at the same time. While
// this program holds a lock, a mark beside it (lock_mark_prefix) is stamped
// by the file server's clock, so that other stations can tell a live holder
// from one that died; a lock without its mark is never judged by its age.

#include <cstdint>

#include "platform/dos/clock.h"

enum class Lock { parameters, evaluation, statistics };

// True when this station now holds the lock: it was free, or its holder had
// let its mark go stale and this station took it over. False when a live station
// or an unmarked holder holds it, its mark's age cannot be told, or it cannot
// be made.
bool hold_lock(Lock lock);
// False when the lock file was not there or could not be deleted.
bool release_lock(Lock lock);
// True when this station's hold of the lock was taken over from a holder that died.
bool lock_taken_over(Lock lock);

// Clears the coordination files as a start-up does, unless a live station
// holds one of the locks: each lock is taken first (free or over a dead
// holder) and given back after, so that no station is cleared out of a test
// it has just started. True when it cleared.
bool clear_unless_locks_live();

// How a wait for other stations' files judges their holder: once a judgement
// period, the locks in the common path.
enum class LockHolders {
  not_judged,  // the period has not passed since the last judgement
  none,        // no lock is there
  live,        // a live station holds one
  died,        // their holder died: the coordination files were cleared
};
inline constexpr int32_t lock_judgement_period_ms = 10000;

class LockWatch {
 public:
  LockWatch();
  LockHolders judge();

 private:
  dos::ClockReading last_;
};
