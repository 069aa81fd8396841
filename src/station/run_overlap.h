#pragma once
// How the stations' run windows lay against each other, on the file
// server's clock, and the one line that says so.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "station/run_record.h"

struct RunWindow {
  int64_t start_ns = 0;
  int64_t end_ns = 0;
};

// How long every window ran at once; 0 when they share no time.
int64_t shared_ns(std::span<const RunWindow> windows);

// For each window, the part of it that the stations' typical window (from
// the median start to the median end) covers, as a fraction of its length:
// a station that started late or ran short shows, and does not drag the
// others down with it. 1 for a window alone.
std::vector<double> overlap_fractions(std::span<const RunWindow> windows);

// Below this a window is named as one that did not run with the others.
inline constexpr double overlap_named_below = 0.99;

// The line's width on the coordinator's screen.
inline constexpr std::size_t run_summary_width = 78;

// How far apart two stations' starts may truly lie beyond what their
// offsets say: each offset is off by up to its station's clock bound, so two
// stations by up to the sum of theirs, and the spread by up to the sum of
// the two largest (one station's alone when only one has a bound); empty
// when no station gave one.
std::optional<int64_t> start_bound_ns(std::span<const RunRecord> runs);

// How long every station's run window overlapped the others', how far apart
// the loads started and within what bound of their clocks, and which stations did not run with the others or
// left no run record, for the runs of one test (in station-ID order) and
// the stations whose record came without a run; empty when no run holds a
// window. The test's length is what "of" counts against; for a length of 0,
// the longest window. Within the width, in shorter words where the full
// ones leave no room for the names.
std::string run_summary_line(std::span<const RunRecord> runs, std::span<const std::string> without,
                             int32_t test_length_ms, std::size_t width = run_summary_width);
