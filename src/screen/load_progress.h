#pragma once
// How far a load has run, on the progress line: "0:42 of 1:00". It moves
// only at the clock checks the load makes anyway, at the first one after
// each whole second, so between them it costs the load nothing; where a
// check comes less often than a second (a batch of reads on a slow link),
// the line moves less often.

#include <cstdint>

#include "platform/dos/clock.h"

class LoadProgress {
 public:
  // From the reading the load's end-of-test check counts from; the line
  // shows "0:00 of" the length at once.
  LoadProgress(int32_t length_ms, dos::ClockReading start);

  // At a clock check of the load, with the reading it took.
  void checked(dos::ClockReading now) {
    const int32_t gone = dos::elapsed_ms(start_, now);
    if (gone >= next_due_ms_) show(gone);
  }
  // The load ran its length: the line shows the whole length.
  void ran_its_length() { show(length_ms_); }

 private:
  void show(int32_t gone_ms);

  int32_t length_ms_;
  dos::ClockReading start_;
  int64_t next_due_ms_ = 0;
  int32_t shown_seconds_ = -1;
};
