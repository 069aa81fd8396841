/*
 * Claims key events, rewriting two of them in place; other types are left for the next device.
 */
#include "platform/ui/devices.h"

#include "platform/ui/keys.h"

namespace ui {

bool KeyboardDevice::translate(Event& input) {
  if (input.type != event_key) return false;
  if (input.key == key::ctrl_c || input.key == key::resize) input = Event::of(event_repaint);
  return true;
}

}  // namespace ui
