#pragma once
// What timing one operation into a histogram costs by itself, two clock
// readings and the count, in nanoseconds: the bound on the histogram's cost
// that the loads' noisy ratios cannot give. Builds against older trees too.

#include "comparison.h"
#include "platform/dos/clock.h"
#include "station/latency_histogram.h"

namespace bench {

inline double timing_ns(int operations = 10'000'000) {
  LatencyHistogram histogram;
  const auto start = Clock::now();
  for (int i = 0; i < operations; ++i) {
    const int64_t before = dos::operation_clock_ns();
    histogram.record(dos::operation_clock_ns() - before);
  }
  return seconds_since(start) * 1e9 / operations;
}

}  // namespace bench
