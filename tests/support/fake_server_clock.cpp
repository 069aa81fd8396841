/*
 * Simulates a file server's clock for tests by installing a prober that answers from a fake clock.
 * Each probe also moves that fake clock on by the round trip, and the stamp can be coarsened to
 * ticks or whole seconds. The prober finds its object through one global pointer, so one instance
 * at a time may exist.
 */
#include "support/fake_server_clock.h"

#include <optional>
#include <string_view>

#include "platform/fileserver/server_clock.h"
#include "station/start_instant.h"

namespace testing_support {

namespace {

FakeServerClock* installed = nullptr;

}  // namespace

FakeServerClock::FakeServerClock(FakeClock& clock, int64_t offset_ns, bool whole_seconds, int32_t round_trip_ms)
    : clock_(clock), offset_ns_(offset_ns), whole_seconds_(whole_seconds), round_trip_ms_(round_trip_ms) {
  installed = this;
  // The prober captures nothing and reads installed, which therefore has to be set first.
  fileserver::set_clock_prober([](std::string_view) -> std::optional<fileserver::ClockProbe> {
    FakeServerClock& server = *installed;
    ++server.stamps_;
    fileserver::ClockProbe probe;
    probe.sent_ns = dos::monotonic_ns();
    // The server stamps a third of the way through the round trip.
    server.clock_.sleep_ms(server.round_trip_ms_ / 3);
    int64_t stamp = server.server_now_ns();
    // Rounds down to the last tick, with ticks shifted by the phase: tick 10, phase 3 and time 27
    // give 24 / 10 * 10 + 3 = 23.
    if (server.tick_ns_ > 0) stamp = (stamp - server.phase_ns_) / server.tick_ns_ * server.tick_ns_ + server.phase_ns_;
    if (server.whole_seconds_) stamp -= stamp % 1'000'000'000;
    // Subtracting the first third keeps the sum exact: 100 ms is slept as 33 and 67.
    server.clock_.sleep_ms(server.round_trip_ms_ - server.round_trip_ms_ / 3);
    probe.answered_ns = dos::monotonic_ns();
    probe.stamp_ns = stamp;
    return probe;
  });
  fileserver::watch_server_clock(directory);
}

FakeServerClock::~FakeServerClock() {
  // The reset comes before the pointer is cleared, because the prober dereferences it unchecked.
  fileserver::reset_server_clock();
  installed = nullptr;
}

std::string FakeServerClock::directory() { return common_clock_directory(); }

}  // namespace testing_support
