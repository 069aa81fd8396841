#pragma once
// A file server's clock for the fake clock: its time runs a set offset
// ahead of the station's, its stamps keep whole seconds or nanoseconds, and
// each stamping request takes a round trip of fake time. Installed as the
// clock estimate's server, watched from the start, for the life of the object.

#include <cstdint>
#include <string>

#include "support/fake_time.h"

namespace testing_support {

class FakeServerClock {
 public:
  FakeServerClock(FakeClock& clock, int64_t offset_ns, bool whole_seconds, int32_t round_trip_ms = 2);
  ~FakeServerClock();
  FakeServerClock(const FakeServerClock&) = delete;
  FakeServerClock& operator=(const FakeServerClock&) = delete;

  // The server's time at a moment of the station's clock, and back.
  int64_t server_ns(int64_t local_ns) const { return local_ns + offset_ns_; }
  int64_t local_ns(int64_t server_ns) const { return server_ns - offset_ns_; }
  int64_t server_now_ns() const { return server_ns(clock_.now_ms() * 1'000'000); }
  int stamps() const { return stamps_; }
  // The server's clock is set.
  void set_offset_ns(int64_t offset_ns) { offset_ns_ = offset_ns; }
  // Its file times come from a clock that moves on once a tick, at ticks
  // phase_ns past each multiple of tick_ns: they lag its clock by up to a tick.
  void set_stamp_tick(int64_t tick_ns, int64_t phase_ns) {
    tick_ns_ = tick_ns;
    phase_ns_ = phase_ns;
  }

 private:
  static std::string directory();

  FakeClock& clock_;
  int64_t offset_ns_;
  bool whole_seconds_;
  int32_t round_trip_ms_;
  int64_t tick_ns_ = 0;
  int64_t phase_ns_ = 0;
  int stamps_ = 0;
};

}  // namespace testing_support
