/*
 * Keeps the one running countdown in a shared slot that the constructor fills and the destructor
 * empties. Between the two, the beat redraws the line when a second is due and shortens each wait
 * so that it wakes in time.
 */
#include "screen/countdown.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dos/clock.h"
#include "platform/dos/heartbeat.h"
#include "screen/progress_line.h"

namespace {

struct Running {
  int32_t length_ms;
  Countdown::Text text;
  dos::ClockReading start;
  int64_t next_due_ms = 0;
};
std::optional<Running> running;

void show(Running& countdown, int32_t gone_ms) {
  // Due again first: a text that lists the common path must not be asked twice for one second.
  countdown.next_due_ms = (std::max<int64_t>(gone_ms, 0) / 1000 + 1) * 1000;
  const int64_t left_ms = std::max<int64_t>(int64_t{countdown.length_ms} - gone_ms, 0);
  // Rounded up: 2300 ms into a wait of 10000 leaves 7700, shown as 8, and the next redraw is due
  // at 3000.
  set_progress_line(countdown.text(static_cast<int32_t>((left_ms + 999) / 1000)));
}

void tick_countdown() {
  if (!running) return;
  const int32_t gone = dos::elapsed_ms(running->start, dos::read_clock());
  if (gone >= running->next_due_ms) show(*running, gone);
}

int32_t until_next_second(int32_t ms) {
  if (!running) return ms;
  const int64_t gone = dos::elapsed_ms(running->start, dos::read_clock());
  const auto due = static_cast<int32_t>(std::clamp<int64_t>(running->next_due_ms - gone, 0, INT32_MAX));
  // A negative wait has no limit of its own, so the due time alone sets it.
  return ms < 0 ? due : std::min(ms, due);
}

}  // namespace

Countdown::Countdown(int32_t length_ms, Text text) {
  if (length_ms <= 0) return;
  running.emplace(Running{length_ms, std::move(text), dos::read_clock()});
  shown_ = true;
  show(*running, 0);
}

Countdown::~Countdown() {
  // A countdown of no length took no slot and must not clear the line.
  if (!shown_) return;
  running.reset();
  clear_progress_line();
}

void attach_countdowns() { dos::add_beat({tick_countdown, until_next_second}); }
