#pragma once
// Holding and releasing the lock files that keep two stations from editing
// the parameters, evaluating or making statistics at the same time.

enum class Lock { parameters, evaluation, statistics };

// True when this station now holds the lock; false when another station
// holds it or it cannot be made.
bool hold_lock(Lock lock);
// False when the lock file was not there or could not be deleted.
bool release_lock(Lock lock);
