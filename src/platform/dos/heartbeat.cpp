/*
 * Keeps the registered beats in the order added, runs them in turn and shortens waits through
 * them.
 */
#include "platform/dos/heartbeat.h"

#include <algorithm>
#include <vector>

namespace dos {

namespace {

std::vector<Beat> beats;

}  // namespace

void add_beat(Beat beat) {
  const bool known = std::any_of(beats.begin(), beats.end(), [beat](const Beat& other) {
    return other.tick == beat.tick && other.until_due == beat.until_due;
  });
  if (!known) beats.push_back(beat);
}

void heartbeat() {
  for (const Beat& beat : beats) beat.tick();
}

int32_t until_next_beat(int32_t ms) {
  // Each beat receives the limit the previous one returned, so the cuts accumulate.
  for (const Beat& beat : beats) ms = beat.until_due(ms);
  return ms;
}

}  // namespace dos
