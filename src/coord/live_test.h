#pragma once
// A test that is running while this station starts. Its coordinator stamps
// the two locks it holds every few seconds (the file server sets the time);
// a starting station clears the common path only when neither lock is fresh
// by the server's clock, so it never deletes the files of a live test, and
// it takes part from the next test on, not the running one.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "station/semaphores.h"

// A lock stamped longer ago than this, by the server's clock, was left by a
// station that died. Well above the stamp period: the coordinator's own
// load stamps only between its batches of reads.
inline constexpr int32_t lock_lifetime_s = 60;

// A file stamped less than a lifetime from now by the server's clock: its
// holder is alive. Locks and presence files go by the same rule.
bool fresh_by_server(const std::timespec& stamp, const std::timespec& now);

// The coordinator's locks "fileopt.sem" and "evalopt.sem", stamped while it holds them.
void stamp_test_locks();
void stop_stamping_test_locks();

// True when either lock is fresh by the server's clock, and when that clock
// cannot be read while a lock is there: nothing is cleared on a guess.
bool test_locks_live();

// The running test's selection files (and I/O go signal) found at start-up;
// wait mode passes every selection by until they are gone.
extern std::vector<std::string> running_selections;
void note_running_selections();

// poll_test_selection, or code 0 while a running test's files are still
// there or the common path cannot be read. Each lock lifetime it looks at the
// locks again: once neither is fresh, it clears the common path as start-up
// would have.
SelectionPoll poll_next_test_selection();
