/*
 * Keeps input in one deque that a device fills through read_ready() and push(). Key callers take
 * the first key and leave pointer events queued, while take_event() takes whatever is in front.
 * take() does not read the device itself, so poll() or a wait goes before it.
 */
#include "platform/ui/input_queue.h"

#include <algorithm>

#include "platform/ui/screen_shot.h"

namespace ui {

void InputQueue::push(const Event& event) {
  // At the limit the oldest pointer event makes room; when only keys are queued, the new event is
  // dropped.
  if (events_.size() >= limit) {
    auto pointer = std::find_if(events_.begin(), events_.end(), [](const Event& e) { return e.is_pointer(); });
    if (pointer == events_.end()) return;
    events_.erase(pointer);
  }
  events_.push_back(event);
}

bool InputQueue::has_key() const {
  return std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.type == event_key; });
}

void InputQueue::ready() {
  save_screen_shot_if_requested();
  read_ready();
}

bool InputQueue::poll() {
  ready();
  return has_key();
}

dos::KeyCode InputQueue::take() {
  auto key = std::find_if(events_.begin(), events_.end(), [](const Event& e) { return e.type == event_key; });
  if (key == events_.end()) return 0;
  dos::KeyCode code = key->key;
  events_.erase(key);
  return code;
}

// Waits for a key only: pointer events left queued must not turn a load's
// read_key into a spin.
void InputQueue::wait(int32_t timeout_ms) {
  ready();
  if (has_key()) return;
  // This may end without a key, so callers must test again.
  block(timeout_ms);
  ready();
}

void InputQueue::wait_any(int32_t timeout_ms) {
  ready();
  if (!events_.empty()) return;
  block(timeout_ms);
  ready();
}

std::optional<Event> InputQueue::take_event() {
  ready();
  if (events_.empty()) return std::nullopt;
  Event event = events_.front();
  events_.pop_front();
  return event;
}

}  // namespace ui
