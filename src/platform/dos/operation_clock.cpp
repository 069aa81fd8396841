#include "platform/dos/operation_clock.h"

#include <fcntl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

// Long enough that the two readings' own jitter (well under a microsecond)
// leaves the rate within a few parts per million; short enough for every start.
constexpr int64_t calibration_ns = 2'000'000;

// The counter is only as good as the kernel judged it: a clock source of
// tsc means it runs at one rate on every processor, through sleep states too.
bool kernel_keeps_time_by_counter() {
  Descriptor source;
  if (!files().open("/sys/devices/system/clocksource/clocksource0/current_clocksource", O_RDONLY | O_CLOEXEC, 0,
                    source.reset()))
    return false;
  std::array<std::byte, 16> name{};
  std::size_t got = 0;
  if (!files().read(source.get(), name, got)) return false;
  return std::string_view(reinterpret_cast<const char*>(name.data()), got) == "tsc\n";
}

OperationClockScale calibrated_scale() {
  OperationClockScale scale;
#if defined(__x86_64__)
  if (!kernel_keeps_time_by_counter()) return scale;
  // Each pair of readings brackets the counter between two monotonic
  // readings, the narrowest of a few: one the scheduler cut into would date
  // the counter by half the interruption, and the rate by that over 2 ms.
  const auto pair = [](uint64_t& ticks) {
    int64_t narrowest = INT64_MAX, middle = 0;
    for (int tries = 0; tries < 4; ++tries) {
      const int64_t before = monotonic_clock_ns();
      const uint64_t read = __rdtsc();
      const int64_t after = monotonic_clock_ns();
      if (after - before < narrowest) {
        narrowest = after - before;
        middle = before + (after - before) / 2;
        ticks = read;
      }
    }
    return middle;
  };
  uint64_t first_ticks = 0, last_ticks = 0;
  const int64_t first_ns = pair(first_ticks);
  int64_t last_ns = first_ns;
  while (last_ns - first_ns < calibration_ns) last_ns = pair(last_ticks);
  if (last_ticks <= first_ticks) return scale;
  scale.ns_per_tick_q32 = static_cast<uint64_t>((OperationClockWide{static_cast<uint64_t>(last_ns - first_ns)} << 32) /
                                                (last_ticks - first_ticks));
  scale.ticks_at_base = last_ticks;
  scale.ns_at_base = last_ns;
  scale.counter = scale.ns_per_tick_q32 > 0;
#endif
  return scale;
}

}  // namespace

const OperationClockScale operation_clock_scale = calibrated_scale();

}  // namespace dos
