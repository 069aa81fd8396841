#pragma once
// The coordinator's one line on how the stations ran together, shown on
// the progress line after a test's collection (station/run_overlap.h makes it).

#include <string>

// Shows the line after a collection (empty: nothing to show).
void set_run_summary(std::string line);
// The line shown after the latest collection.
const std::string& run_summary();
