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

class KeyboardDevice : public Device {
 public:
  bool translate(Event& input) override;
  // The event the break key (Ctrl-C) becomes; a terminal resize becomes a repaint too.
  void set_break_event(EventCode code) { break_event_ = code; }

 private:
  EventCode break_event_ = event_repaint;
};

class MouseDevice : public Device {
 public:
  bool translate(Event& input) override;
  Point position() const { return position_; }

 private:
  Point position_;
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
