#pragma once
// The coordinator's one line on how the stations ran together, after a
// test's collection: how long every station's run window overlapped the
// others', how far apart the loads started, and which stations did not run
// with the others or left no run record.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "station/run_record.h"

// The line's width on the screen.
inline constexpr std::size_t run_summary_width = 78;

// The line for the runs collected (in station-ID order) and the stations
// whose record came without a run; empty when no run holds a window. The
// test's length is what "of" counts against; for a length of 0, the
// longest window.
std::string run_summary_line(std::span<const RunRecord> runs, std::span<const std::string> without,
                             int32_t test_length_ms);

// Shows the line after a collection (empty: nothing to show).
void set_run_summary(std::string line);
// The line shown after the latest collection.
const std::string& run_summary();
