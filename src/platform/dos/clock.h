#pragma once
// Clock readings as ftime gave them, from a monotonic clock, and kernel sleeps.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/dos/operation_clock.h"

namespace dos {

struct ClockReading {
  int32_t seconds;
  int16_t millis;  // 0..999
};

ClockReading read_clock();

// Signed 32-bit milliseconds from start to now.
int32_t elapsed_ms(ClockReading start, ClockReading now);

// A reading in nanoseconds of its clock, as monotonic_ns counts them.
inline int64_t reading_ns(ClockReading reading) { return (int64_t{reading.seconds} * 1000 + reading.millis) * 1'000'000; }

// The same monotonic clock in nanoseconds (the test clock's milliseconds as
// nanoseconds): for moments that must be met closer than a millisecond.
int64_t monotonic_ns();
// Waits until the monotonic clock reaches the moment, within microseconds:
// in the kernel until 0.2 ms before it, spinning after.
void sleep_until_ns(int64_t moment);

// Sleeps in the kernel; returns at once for 0 or less.
void sleep_ms(int32_t ms);
// Run when a signal interrupts a sleep, before it sleeps on: the work a
// signal asked for (saving the screen). nullptr for none.
void set_sleep_interrupted_action(void (*action)());

// Tests replace the clock with one that a sleep advances.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual ClockReading now() = 0;
  virtual void sleep_ms(int32_t ms) = 0;
};
// nullptr restores the real clock.
void set_clock_source(ClockSource* source);

// The wall-clock local time in asctime form, "Mon Dec 21 01:46:02 1992\n".
std::string local_asctime();

}  // namespace dos
