#pragma once
// A clock that only sleeps move, and keys that arrive at set moments of it.

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "platform/dos/clock.h"
#include "platform/dos/keyboard.h"

namespace testing_support {

// Installed for the life of the object. Time starts at 1000 s.
class FakeClock final : public dos::ClockSource {
 public:
  FakeClock();
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  dos::ClockReading now() override;
  void sleep_ms(int32_t ms) override;

  int64_t now_ms() const { return now_ms_; }
  int readings() const { return readings_; }
  int sleeps() const { return sleeps_; }
  // A sleep advances the clock by step(asked) instead of the time asked for.
  std::function<int32_t(int32_t)> step;
  // Each reading moves the clock on by this much after it is taken, for loops that never sleep.
  int32_t ms_per_reading = 0;
  // Called at each reading, before it moves the clock on.
  std::function<void()> at_reading;
  // Called after each sleep, with the new time.
  std::function<void(int64_t)> after_sleep;

 private:
  int64_t now_ms_ = 1'000'000;
  int readings_ = 0;
  int sleeps_ = 0;
};

// Each key becomes available once the clock reaches its moment. Installed
// for the life of the object.
class ScriptedKeys final : public dos::KeySource {
 public:
  ScriptedKeys(const FakeClock& clock, std::deque<std::pair<int64_t, dos::KeyCode>> keys);
  ~ScriptedKeys() override;
  ScriptedKeys(const ScriptedKeys&) = delete;
  ScriptedKeys& operator=(const ScriptedKeys&) = delete;

  bool poll() override;
  dos::KeyCode take() override;
  void wait(int32_t) override {}

  std::size_t left() const { return keys_.size(); }

 private:
  const FakeClock& clock_;
  std::deque<std::pair<int64_t, dos::KeyCode>> keys_;
};

}  // namespace testing_support
