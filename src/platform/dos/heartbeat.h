#pragma once
// What runs wherever the program's time passes: in every wait, every event
// wait and between the blocks of every load. The waits and loads call only
// this seam; what beats in it is handed down at start-up by the layers that
// need a regular turn (the file server's lock stamps; a progress line or a
// log can hang here beside them), so a new wait or load forgets none of it.

#include <cstdint>

namespace dos {

struct Beat {
  // Does what is due; costs about one clock reading when nothing is, so a
  // load may beat after every block it moves.
  void (*tick)();
  // A wait of ms milliseconds (negative: no limit), cut short at the tick's
  // next due time.
  int32_t (*until_due)(int32_t ms);
};

// Adds a beat once: one already there is not added again.
void add_beat(Beat beat);

// Runs every beat.
void heartbeat();
// A wait of ms milliseconds (negative: no limit), cut short at the next
// beat due.
int32_t until_next_beat(int32_t ms);

}  // namespace dos
