#pragma once
// Clock readings as ftime gave them, from a monotonic clock, and kernel sleeps.

#include <cstdint>
#include <ctime>
#include <string>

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
// Sleeps in the kernel until the monotonic clock reaches the moment.
void sleep_until_ns(int64_t moment);

// The monotonic clock in nanoseconds, never the test clock: for timing one
// operation, which must change neither what a test clock shows nor when a
// load stops.
inline int64_t operation_clock_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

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
