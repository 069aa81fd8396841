#pragma once
// A wait counted down on the progress line. Its text is made anew from the
// seconds left when it starts and after each whole second, by the beat that
// every wait runs, so the wait itself knows nothing of it. One runs at a
// time, during a wait only; the line is cleared when it ends.

#include <cstdint>
#include <functional>
#include <string>

class Countdown {
 public:
  // The text for the whole seconds left, rounded up. A wait of no length shows nothing.
  using Text = std::function<std::string(int32_t seconds_left)>;
  Countdown(int32_t length_ms, Text text);
  ~Countdown();
  Countdown(const Countdown&) = delete;
  Countdown& operator=(const Countdown&) = delete;

 private:
  bool shown_ = false;
};

// Hands the countdowns' beat to the waits; start-up does it once.
void attach_countdowns();
