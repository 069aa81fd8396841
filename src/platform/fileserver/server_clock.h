#pragma once
// The file server's clock, read from the time it stamps on a file written
// there: stations' own clocks need not agree with it.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/clock.h"
#include "platform/fileserver/clock_estimate.h"

namespace fileserver {

inline constexpr const char* clock_file_prefix = ".tessaron-clock.";

// This process's clock file: a dot-file, so no DOS search pattern lists it,
// named for the host and the process, so two stations never stamp the same one.
std::string clock_file_name();

// The file server's time now, at its earliest: for the watched directory
// from the estimate, asking the server nothing; elsewhere, or before the
// estimate knows anything, the time the server stamped on this station's
// clock file there after a write. Empty when it cannot be had.
std::optional<std::timespec> server_now(std::string_view dos_directory);

// The estimate of the server's clock against this station's monotonic
// clock, kept from stamps of the clock file in the directory the function
// names (the common path, which may move), refreshed in the heartbeat
// wherever the program waits: after a few stamps at the start, one every
// refresh period. nullptr stops it.
using ClockDirectory = std::string (*)();
void watch_server_clock(ClockDirectory directory);
inline constexpr int32_t clock_refresh_period_ms = 10000;

// One request that the server stamps: this process's clock file in the
// directory emptied by an open, and the file's time read back. Empty when
// the directory cannot be reached or the server did not date the stamp.
// Tests put their own server here.
using ClockProber = std::optional<ClockProbe> (*)(std::string_view dos_directory);
std::optional<ClockProbe> stamp_clock_file(std::string_view dos_directory);
void set_clock_prober(ClockProber prober);  // nullptr: stamp_clock_file

// While paused (a load runs or is about to start) the estimate asks the
// server nothing.
void pause_clock_refresh(bool paused);

// The server's time (nanoseconds since the epoch) at a moment of this
// station's monotonic clock, and back; empty while nothing is known.
std::optional<int64_t> server_ns_at(int64_t local_ns);
std::optional<int64_t> local_ns_at(int64_t server_ns);
// How far the estimate may be off now, and the latest round trip to the server.
int64_t server_clock_uncertainty_ns();
int64_t server_round_trip_ns();

// For a start that must meet an instant, the estimate made as good as a
// few stamps at once make it, paused refresh or not. On a clock that keeps
// whole seconds, stamps sent back to back across the server's next tick:
// every station that starts then reads the same tick of the same clock, and
// what they make of it differs by a round trip at most. On a finer clock two
// stamps at once: a file system that takes its times from a kernel tick
// dates the second of two within a tick to the fine clock. When to begin,
// not before the moment given, by this station's monotonic clock; empty
// while nothing is known.
std::optional<int64_t> sharpening_ns(int64_t not_before_ns);
// The stamps, begun at that moment; none is sent after the moment given.
void sharpen_server_clock(int64_t until_ns);

// The heartbeat's part: a stamp when one is due.
void refresh_server_clock();
int32_t until_clock_refresh(int32_t ms);

// Forgets the estimate and the directory (the tests' reset).
void reset_server_clock();

inline int64_t timespec_ns(const std::timespec& t) { return int64_t{t.tv_sec} * ClockEstimate::second_ns + t.tv_nsec; }
inline std::timespec ns_timespec(int64_t ns) {
  int64_t seconds = ns / ClockEstimate::second_ns;
  int64_t rest = ns % ClockEstimate::second_ns;
  if (rest < 0) rest += ClockEstimate::second_ns, --seconds;
  return {static_cast<std::time_t>(seconds), static_cast<long>(rest)};
}

}  // namespace fileserver
