#include "platform/ui/event_manager.h"

#include <chrono>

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

void EventManager::poll_devices() {
  while (queue_.size() < capacity_) {
    auto input = display_.input().take_event();
    if (!input) return;
    for (auto& device : devices_) {
      if (device->translate(*input)) {
        queue_.push_back(*input);
        break;
      }
    }
  }
}

bool EventManager::get(Event& event, Wait wait) {
  for (;;) {
    poll_devices();
    if (!queue_.empty()) {
      event = queue_.front();
      queue_.pop_front();
      return true;
    }
    if (wait == Wait::no) return false;
    display_.input().wait_any(-1);
  }
}

bool EventManager::get_within(Event& event, int32_t timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (get(event, Wait::no)) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return false;
    display_.input().wait_any(static_cast<int32_t>(left));
  }
}

CursorDevice* EventManager::cursor() const {
  for (const auto& device : devices_)
    if (auto* cursor = dynamic_cast<CursorDevice*>(device.get())) return cursor;
  return nullptr;
}

}  // namespace ui
