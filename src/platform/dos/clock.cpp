#include "platform/dos/clock.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos/key_poll_gate.h"

namespace dos {

namespace {
ClockSource* installed_source = nullptr;
// A wake-up from a sleep with no slack comes 0.1-0.2 ms late on an idle
// machine; spun longer, waits that end together (stations sharing a host)
// hold processors all at once and keep one another off them.
constexpr int64_t spun_before_moment_ns = 200'000;
void (*sleep_interrupted_action)() = nullptr;
}

void set_sleep_interrupted_action(void (*action)()) { sleep_interrupted_action = action; }

ClockReading read_clock() {
  if (installed_source != nullptr) return installed_source->now();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return {static_cast<int32_t>(now.tv_sec), static_cast<int16_t>(now.tv_nsec / 1'000'000)};
}

int32_t elapsed_ms(ClockReading start, ClockReading now) {
  // In unsigned arithmetic, so that a wrap is modular instead of undefined.
  const uint32_t seconds = static_cast<uint32_t>(now.seconds) - static_cast<uint32_t>(start.seconds);
  // May be negative before the conversion: from 10 s 900 ms to 12 s 100 ms gives 2000 - 800 =
  // 1200.
  const uint32_t millis = static_cast<uint32_t>(now.millis - start.millis);
  return static_cast<int32_t>(seconds * 1000u + millis);
}

int64_t monotonic_ns() {
  if (installed_source != nullptr) return reading_ns(installed_source->now());
  return monotonic_clock_ns();
}

void sleep_until_ns(int64_t moment) {
  if (installed_source != nullptr) {
    const int64_t left = moment - monotonic_ns();
    if (left > 0) sleep_ms(static_cast<int32_t>(std::min<int64_t>((left + 999'999) / 1'000'000, INT32_MAX)));
    return;
  }
  // The sleep ends short of the moment, with none of the slack the kernel
  // may add to a timer (50 us by default), and the rest is spun.
  const int64_t woken = moment - spun_before_moment_ns;
  const timespec deadline{static_cast<std::time_t>(woken / 1'000'000'000), static_cast<long>(woken % 1'000'000'000)};
  const int slack = prctl(PR_GET_TIMERSLACK);
  prctl(PR_SET_TIMERSLACK, 1UL);
  while (woken > monotonic_clock_ns() && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    if (sleep_interrupted_action != nullptr) sleep_interrupted_action();
  }
  if (slack > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
  while (monotonic_clock_ns() < moment) {
  }
  rearm_key_poll();
}

void sleep_ms(int32_t ms) {
  if (installed_source != nullptr) {
    installed_source->sleep_ms(ms);
  } else if (ms > 0) {
    // An absolute deadline, so a signal that interrupts the sleep does not stretch it.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000;
    // Nanoseconds must stay below one second: 0.7 s plus 500 ms gives 1.2 s, stored as 0.2 s and
    // one second carried.
    if (deadline.tv_nsec >= 1'000'000'000) {
      deadline.tv_nsec -= 1'000'000'000;
      ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
      if (sleep_interrupted_action != nullptr) sleep_interrupted_action();
    }
  }
  rearm_key_poll();
}

void set_clock_source(ClockSource* source) { installed_source = source; }

std::string local_asctime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // asctime_r needs room for at least 26 characters.
  char text[32];
  return asctime_r(&local, text) != nullptr ? std::string(text) : std::string();
}

}  // namespace dos
