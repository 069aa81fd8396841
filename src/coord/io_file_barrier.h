#pragma once
// The coordinator's wait until every station has built its I/O test file.

#include <cstdint>

// Polls every 20 s: -1 at the first poll that finds a station's STF (or when
// the operator presses Esc), otherwise the number of stations that built
// their file once two balanced polls in a row show the same count.
int16_t await_io_test_files();
