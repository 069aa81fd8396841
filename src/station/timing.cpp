/*
 * Waits are cut into short sleeps with a heartbeat before each one. Elapsed time is always
 * measured again from the starting reading, so sleeps that end early or late do not add up to an
 * error.
 */
#include "station/timing.h"

#include <algorithm>

#include "platform/dos/heartbeat.h"
#include "platform/dos/keyboard.h"

void wait_ms(int32_t ms) {
  const dos::ClockReading start = dos::read_clock();
  int32_t elapsed = 0;
  while (elapsed < ms) {
    dos::heartbeat();
    // Widened to 64 bits so that a negative elapsed cannot overflow the subtraction.
    const int64_t remaining = int64_t{ms} - elapsed;
    dos::sleep_ms(dos::until_next_beat(static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX))));
    elapsed = elapsed_ms(start, dos::read_clock());
  }
}

bool esc_pressed() {
  while (dos::key_waiting()) {
    if (dos::read_key() == dos::key_esc) return true;
  }
  return false;
}

bool wait_ms_or_esc(int32_t ms) {
  const dos::ClockReading start = dos::read_clock();
  for (int32_t left = ms; left > 0; left = ms - elapsed_ms(start, dos::read_clock())) {
    if (esc_pressed()) return true;
    // 700 ms is waited as 300, 300 and 100.
    wait_ms(std::min(left, poll_period_ms));
  }
  return esc_pressed();
}
