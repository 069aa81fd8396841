/*
 * Redraws the load's progress line only when the whole second shown changes.
 */
#include "screen/load_progress.h"

#include <algorithm>

#include "screen/progress_line.h"

LoadProgress::LoadProgress(int32_t length_ms, dos::ClockReading start)
    : length_ms_(std::max(length_ms, 0)), start_(start) {
  show(0);
}

void LoadProgress::show(int32_t gone_ms) {
  next_due_ms_ = (std::max<int64_t>(gone_ms, 0) / 1000 + 1) * 1000;
  // Held within the length: 61500 ms into a load of 60000 still shows 60 seconds.
  const int32_t seconds = std::clamp(gone_ms, 0, length_ms_) / 1000;
  if (seconds == shown_seconds_) return;
  shown_seconds_ = seconds;
  set_progress_line(clock_time(seconds) + " of " + clock_time(length_ms_ / 1000));
}
