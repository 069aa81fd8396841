/*
 * Builds the progress line's text from a load's elapsed time and running operation count. The
 * header's checked() calls show() once next_due_ms_ is reached; show() updates figures_, which
 * progress_text formats for set_progress_line.
 */
#include "screen/load_progress.h"

#include <algorithm>

#include "platform/dos/format.h"
#include "screen/progress_line.h"

std::string progress_text(const ProgressFigures& figures, bool tasks) {
  std::string text = clock_time(figures.gone_s) + " of " + clock_time(figures.length_s);
  if (figures.rated && tasks) text += dos::format("  %.0f tasks/s", figures.operations_per_s);
  if (figures.rated && !tasks) text += dos::format("  %.1f MB/s  %.0f IOPS", figures.bytes_per_s / 1e6, figures.operations_per_s);
  if (!progress_note().empty()) text += "  " + progress_note();
  if (figures.through_cache) text += "  via the file cache";
  return text;
}

LoadProgress::LoadProgress(int32_t length_ms, dos::ClockReading start, ProgressRate rate)
    : length_ms_(std::max(length_ms, 0)), start_(start), rate_(rate) {
  // -1 equals no clamped second, so show(0, 0) gets past its equality test, fills in length_s and
  // draws the first line; a 0 here would make it return early.
  figures_.gone_s = -1;
  figures_.through_cache = rate.through_cache;
  show(0, 0);
}

void LoadProgress::ran_its_length() {
  const int64_t whole = length_ms_ / 1000;
  if (whole == figures_.gone_s) return;
  figures_.gone_s = whole;
  set_progress_line(progress_text(figures_, rate_.block_bytes == 0));
}

void LoadProgress::show(int32_t gone_ms, uint64_t operations) {
  next_due_ms_ = (std::max<int64_t>(gone_ms, 0) / 1000 + 1) * 1000;
  const int32_t seconds = std::clamp(gone_ms, 0, length_ms_) / 1000;
  if (seconds == figures_.gone_s) return;
  figures_.gone_s = seconds;
  figures_.length_s = length_ms_ / 1000;
  // The test keeps the span above zero. 500 more operations between 1,000 and 3,000 ms give 250
  // per second.
  if (rate_.rated && gone_ms > shown_ms_) {
    const double span_s = (gone_ms - shown_ms_) / 1000.0;
    figures_.rated = true;
    figures_.operations_per_s = static_cast<double>(operations - shown_operations_) / span_s;
    figures_.bytes_per_s = figures_.operations_per_s * rate_.block_bytes;
    shown_ms_ = gone_ms;
    shown_operations_ = operations;
  }
  set_progress_line(progress_text(figures_, rate_.block_bytes == 0));
}
