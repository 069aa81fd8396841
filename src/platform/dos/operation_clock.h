#pragma once
// The clock that times one operation of a load: read twice for every block
// moved, so it must cost far less than the block. Where the kernel keeps its
// own time by the processor's time-stamp counter, the counter is read
// directly and scaled by a rate measured against the monotonic clock;
// elsewhere the monotonic clock itself is read.

#include <cstdint>
#include <ctime>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace dos {

// Nanoseconds from counter ticks: ns_at_base + (ticks - ticks_at_base) * ns_per_tick_q32 >> 32.
struct OperationClockScale {
  bool counter = false;
  uint64_t ticks_at_base = 0;
  int64_t ns_at_base = 0;
  uint64_t ns_per_tick_q32 = 0;
};
extern const OperationClockScale operation_clock_scale;

// Products of ticks and the rate need 128 bits: hours of ticks overflow 64.
__extension__ using OperationClockWide = unsigned __int128;

inline int64_t monotonic_clock_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Nanoseconds on a clock that runs with the monotonic clock (within 1 %),
// never the test clock: timing one operation must change neither what a
// test clock shows nor when a load stops. Differences of two readings
// only: over hours it may part from the monotonic clock by a few parts
// per million.
inline int64_t operation_clock_ns() {
#if defined(__x86_64__)
  const OperationClockScale& scale = operation_clock_scale;
  if (scale.counter) {
    const uint64_t ticks = __rdtsc() - scale.ticks_at_base;
    return scale.ns_at_base + static_cast<int64_t>((OperationClockWide{ticks} * scale.ns_per_tick_q32) >> 32);
  }
#endif
  return monotonic_clock_ns();
}

// Whether the operation clock reads the time-stamp counter.
inline bool operation_clock_reads_counter() { return operation_clock_scale.counter; }

}  // namespace dos
