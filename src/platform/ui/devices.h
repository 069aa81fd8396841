#pragma once
// The event manager's input devices. Each claims the raw input of its kind
// and turns it into the event the window manager handles.

#include <optional>

#include "platform/ui/display.h"
#include "platform/ui/event.h"

namespace ui {

class Device {
 public:
  virtual ~Device() = default;
  // True when the device claims the input; it may rewrite the event first.
  virtual bool translate(Event& input) = 0;
};

// The break key (Ctrl-C) and a terminal resize become a repaint.
class KeyboardDevice : public Device {
 public:
  bool translate(Event& input) override;
};

class MouseDevice : public Device {
 public:
  bool translate(Event& input) override { return input.is_pointer(); }
};

// Places the text cursor where the current string field wants it.
class CursorDevice : public Device {
 public:
  explicit CursorDevice(Display& display) : display_(display) {}
  bool translate(Event&) override { return false; }
  void place(std::optional<Point> at) { display_.set_cursor(at); }

 private:
  Display& display_;
};

}  // namespace ui
