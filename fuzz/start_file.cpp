// A waiting station reading the start files beside a selection: any bytes
// in a start file (another user may write one) give an instant within a
// coordinator's lead of the selection, or none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fileserver/server_clock.h"
#include "station/start_instant.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzzing::split(std::string_view(reinterpret_cast<const char*>(data), size), "\n==\n");
  if (parts.size() > 8) return -1;
  fuzzing::fresh_lan();
  int n = 0;
  for (const std::string_view part : parts) fuzzing::put(".tessaron-start.0" + std::to_string(10 + n++), part);
  fuzzing::put("nttest.sem", "");
  const std::optional<int64_t> instant = read_start_instant("nttest.sem");
  if (instant) {
    const std::optional<std::timespec> now = fileserver::server_now(".");
    if (now) {
      const int64_t ahead = *instant - fileserver::timespec_ns(*now);
      fuzzing::check(ahead <= int64_t{longest_start_wait_ms} * 1'000'000, "no instant further ahead than a start waits");
    }
  }
  return 0;
}
