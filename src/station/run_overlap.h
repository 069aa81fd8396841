#pragma once
// How the stations' run windows lay against each other, on the file
// server's clock.

#include <cstdint>
#include <span>
#include <vector>

struct RunWindow {
  int64_t start_ns = 0;
  int64_t end_ns = 0;
};

// How long every window ran at once; 0 when they share no time.
int64_t shared_ns(std::span<const RunWindow> windows);

// For each window, the part of it that the others' typical window (from
// their median start to their median end) covers, as a fraction of its
// length: a station that started late or ran short shows, and does not
// drag the others down with it. 1 for a window alone.
std::vector<double> overlap_fractions(std::span<const RunWindow> windows);

// Below this a window is named as one that did not run with the others.
inline constexpr double overlap_named_below = 0.99;
