#include "platform/ui/devices.h"

#include "platform/ui/keys.h"

namespace ui {

bool KeyboardDevice::translate(Event& input) {
  if (input.type != event_key) return false;
  if (input.key == key::ctrl_c || input.key == key::resize) input = Event::of(break_event_);
  return true;
}

bool MouseDevice::translate(Event& input) {
  if (!input.is_pointer()) return false;
  position_ = input.position;
  return true;
}

}  // namespace ui
