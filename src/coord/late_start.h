#pragma once
// A test that is running while this station starts. Its coordinator stamps
// the locks it holds every few seconds (the file server sets the time); a
// starting station clears the common path only when no lock is fresh by the
// server's clock, so it never deletes the files of a live test, and it takes
// part from the next test on, not the running one.

#include <string>
#include <vector>

#include <optional>

#include "station/locks.h"
#include "station/semaphores.h"

// The running test's selection files (and I/O go signal) found at start-up;
// wait mode passes every selection by until they are gone.
extern std::vector<std::string> running_selections;
// Set while the locks found held at start-up are still to be judged.
extern std::optional<LockWatch> start_up_locks;
// At start-up: clears the common path, or, while a live station holds a
// lock, notes the running test's files and watches the locks from now on.
void clear_or_note_running_test();

// poll_test_selection, or code 0 while a running test's files are still
// there or the common path cannot be read. Once a judgement period it looks
// at the locks again while they are there: once their holder has died, it
// clears the common path as start-up would have.
SelectionPoll poll_next_test_selection();
