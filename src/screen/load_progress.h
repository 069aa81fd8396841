#pragma once
// How far a load has run and how fast, on the progress line: "0:42 of 1:00
// 48.7 MB/s  12140 IOPS" (tasks/s for the CPU load), the rate that of the
// last second, counted since the line last moved. It moves only at the
// clock checks the load makes anyway, at the first one after each whole
// second, so between them it costs the load nothing; where a check comes
// less often than a second (a batch of reads on a slow link), the line
// moves less often and its rate covers the time since it last moved.

#include <cstdint>
#include <string>

#include "platform/dos/clock.h"

// The line's text, in this order: the time gone of the length, a rate where
// there is one, the progress note where one is set, and whether the blocks
// go through this station's file cache.
struct ProgressFigures {
  int64_t gone_s = 0;
  int64_t length_s = 0;
  bool rated = false;
  double operations_per_s = 0.0;
  double bytes_per_s = 0.0;  // 0 for tasks
  bool through_cache = false;
};
std::string progress_text(const ProgressFigures& figures, bool tasks);

// What the line rates: nothing (a station that sits a test out), blocks of
// a size (MB/s and IOPS), or tasks (tasks/s).
struct ProgressRate {
  bool rated = false;
  uint32_t block_bytes = 0;  // 0: tasks
  bool through_cache = false;
};
inline constexpr ProgressRate time_only{};
inline constexpr ProgressRate tasks_rate{true, 0};
inline constexpr ProgressRate blocks_rate(uint32_t block_bytes, bool through_cache) {
  return {true, block_bytes, through_cache};
}

class LoadProgress {
 public:
  // From the reading the load's end-of-test check counts from; the line
  // shows "0:00 of" the length at once.
  LoadProgress(int32_t length_ms, dos::ClockReading start, ProgressRate rate = time_only);

  // At a clock check of the load, with the reading it took and the
  // operations (or tasks) it has done so far.
  void checked(dos::ClockReading now, uint64_t operations = 0) {
    const int32_t gone = dos::elapsed_ms(start_, now);
    if (gone >= next_due_ms_) show(gone, operations);
  }
  // The load ran its length: the line shows the whole length.
  void ran_its_length();

 private:
  void show(int32_t gone_ms, uint64_t operations);

  int32_t length_ms_;
  dos::ClockReading start_;
  ProgressRate rate_;
  int64_t next_due_ms_ = 0;
  int32_t shown_ms_ = 0;
  uint64_t shown_operations_ = 0;
  ProgressFigures figures_;
};
