/*
 * Fake time and scripted keys take the place of the real sources from construction to destruction.
 * The keys read the same clock that sleeps move on, so sleeping is what makes them arrive.
 */
#include "support/fake_time.h"

namespace testing_support {

FakeClock::FakeClock() { dos::set_clock_source(this); }
FakeClock::~FakeClock() { dos::set_clock_source(nullptr); }

dos::ClockReading FakeClock::now() {
  ++readings_;
  if (at_reading) at_reading();
  const dos::ClockReading reading{static_cast<int32_t>(now_ms_ / 1000), static_cast<int16_t>(now_ms_ % 1000)};
  now_ms_ += ms_per_reading;
  return reading;
}

void FakeClock::sleep_ms(int32_t ms) {
  ++sleeps_;
  now_ms_ += step ? step(ms) : (ms > 0 ? ms : 0);
  if (after_sleep) after_sleep(now_ms_);
}

ScriptedKeys::ScriptedKeys(const FakeClock& clock, std::deque<std::pair<int64_t, dos::KeyCode>> keys)
    : clock_(clock), keys_(std::move(keys)) {
  dos::set_key_source(this);
}
ScriptedKeys::~ScriptedKeys() { dos::set_key_source(nullptr); }

// Looks at the front key alone, so keys must be listed in order of time.
bool ScriptedKeys::poll() { return !keys_.empty() && keys_.front().first <= clock_.now_ms(); }

// Needs a key in the queue; call it after poll() has returned true.
dos::KeyCode ScriptedKeys::take() {
  const dos::KeyCode key = keys_.front().second;
  keys_.pop_front();
  return key;
}

}  // namespace testing_support
