#pragma once
// One event record: a type code and the payload of its kind.

#include <cstdint>

#include "platform/dos/keyboard.h"
#include "platform/ui/geometry.h"

namespace ui {

class Window;

using EventCode = int32_t;

// The codes the program itself posts or tests.
inline constexpr EventCode event_startup = 10001;
inline constexpr EventCode event_exit = 1000;
inline constexpr EventCode event_no_window = -3;
inline constexpr EventCode event_wait_ended = -6;
inline constexpr EventCode event_new_region = -10;
inline constexpr EventCode event_close = -11;
inline constexpr EventCode event_repaint = -17;
inline constexpr EventCode event_key = 10;
inline constexpr EventCode event_select = 1002;
inline constexpr EventCode event_leave = -13;
inline constexpr EventCode event_drawn_current = -204;
inline constexpr EventCode event_make_current = 1003;  // positioned: region names the component

// The toolkit's own pointer events.
inline constexpr EventCode event_mouse_press = 20;
inline constexpr EventCode event_mouse_release = 21;
inline constexpr EventCode event_mouse_wheel = 22;  // key: +1 down, -1 up

struct Event {
  EventCode type = 0;
  dos::KeyCode key = 0;
  Point position;  // pointer events
  Region region;   // positioned events (1003)
  // A request for one window (a close) names it by its id; 0 for none. The
  // window manager drops it once no shown window has that id.
  uint32_t window = 0;

  static Event of(EventCode type) { return Event{type, 0, {}, {}, 0}; }
  static Event key_press(dos::KeyCode key) { return Event{event_key, key, {}, {}, 0}; }
  static Event mouse(EventCode type, int column, int row, dos::KeyCode detail = 0) {
    return Event{type, detail, {column, row}, {}, 0};
  }
  // The same request, for this window only.
  static Event for_window(EventCode type, const Window& window);
  bool is_pointer() const {
    return type == event_mouse_press || type == event_mouse_release || type == event_mouse_wheel;
  }
};

}  // namespace ui
