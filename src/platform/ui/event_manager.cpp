#include "platform/ui/event_manager.h"

#include "platform/dos/clock.h"
#include "platform/dos/heartbeat.h"

namespace ui {

EventManager::EventManager(Display& display, std::size_t capacity) : display_(display), capacity_(capacity) {}

bool EventManager::put(const Event& event, Where where) {
  if (queue_.size() >= capacity_) return false;
  if (where == Where::head)
    queue_.push_front(event);
  else
    queue_.push_back(event);
  return true;
}

// One input at a time, and only when nothing is queued: keys typed ahead stay
// with the key source, where a running load looks for Esc.
void EventManager::poll_devices() {
  if (!queue_.empty()) return;
  while (auto input = display_.input().take_event()) {
    for (auto& device : devices_) {
      if (device->translate(*input)) {
        queue_.push_back(*input);
        return;
      }
    }
  }
}

bool EventManager::get(Event& event, Wait wait) {
  for (;;) {
    dos::heartbeat();
    poll_devices();
    if (!queue_.empty()) {
      event = queue_.front();
      queue_.pop_front();
      return true;
    }
    if (wait == Wait::no) return false;
    display_.input().wait_for_operator(dos::until_next_beat(-1));
  }
}

// Timed on the program's clock, so that a test's clock governs it too.
bool EventManager::get_within(Event& event, int32_t timeout_ms) {
  const dos::ClockReading start = dos::read_clock();
  for (;;) {
    if (get(event, Wait::no)) return true;
    const int32_t left = timeout_ms - dos::elapsed_ms(start, dos::read_clock());
    if (left <= 0) return false;
    display_.input().wait_any(dos::until_next_beat(left));
  }
}

CursorDevice* EventManager::cursor() const {
  for (const auto& device : devices_)
    if (auto* cursor = dynamic_cast<CursorDevice*>(device.get())) return cursor;
  return nullptr;
}

}  // namespace ui
