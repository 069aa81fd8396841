#pragma once
// The event queue and the devices that fill it. Waiting blocks in the kernel
// on the display's input.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "platform/ui/devices.h"
#include "platform/ui/display.h"
#include "platform/ui/event.h"

namespace ui {

enum class Where { head, end };
enum class Wait { no, yes };

class EventManager {
 public:
  EventManager(Display& display, std::size_t capacity);

  // Devices see raw input in the order they were added.
  template <typename D>
  D& add_device(std::unique_ptr<D> device) {
    D& added = *device;
    devices_.push_back(std::move(device));
    return added;
  }
  // False when the queue is full; the event is dropped.
  bool put(const Event& event, Where where = Where::end);
  // With Wait::yes returns only with an event; with Wait::no false when none is ready.
  bool get(Event& event, Wait wait);
  // Waits at most timeout_ms (blocking in the kernel); false when none came.
  bool get_within(Event& event, int32_t timeout_ms);

  CursorDevice* cursor() const;

 private:
  void poll_devices();

  Display& display_;
  std::size_t capacity_;
  std::deque<Event> queue_;
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace ui
