#pragma once
// What every window component shares: a region in its window, the colours
// of the table current when it was built, and the program's function.

#include <functional>
#include <optional>

#include "platform/ui/canvas.h"
#include "platform/ui/colour.h"
#include "platform/ui/event.h"
#include "platform/ui/handle.h"

namespace ui {

class Component;
class Window;

// The program's function for a component: called with the component, the
// event and a code (1002 when chosen, -13 when a field is left, -204 when a
// radio button is drawn as current); returns a code.
using ComponentFunction = std::function<EventCode(Component&, const Event&, EventCode)>;

class Component : public Watched {
 public:
  // The region is relative to the window's client area, in cells unless
  // the units say pixels.
  explicit Component(Region region, Units units = Units::cells);
  virtual ~Component() = default;

  Region region() const { return region_; }
  Units units() const { return units_; }
  // The cells it draws: its region, and for some kinds a line beyond it.
  virtual Region drawn_region() const { return region_; }
  // Keeps a region for a later event -10, which takes it up.
  void store_region(Region region) { stored_region_ = region; }
  // -10 takes up the stored region; other events go to the component's own use.
  virtual EventCode event(const Event& event);

  virtual void draw(Canvas& canvas, bool current) const = 0;
  // Whether Tab, a click or a hot key can make it current.
  virtual bool tab_stop() const { return false; }
  bool can_be_current() const { return enabled_ && tab_stop(); }
  virtual char hot_key() const { return 0; }
  // Whether a key typed in either case is this component's hot key.
  bool has_hot_key(char c) const;
  // Enter, Space, its hot key or a click selects it (buttons, icons).
  virtual bool pressable() const { return false; }
  // Chosen by key or mouse: the function with 1002.
  virtual EventCode select(const Event& event);
  // Stops being current: fields call their function with -13; -1 rejects.
  virtual EventCode leave(const Event& event) { return event.type; }
  // Choosing it (its hot key, Esc, a click released on it) asks the current
  // component nothing (a Cancel button); moving the focus onto it still does.
  virtual bool skips_leave() const { return false; }
  // Becomes the window's current component.
  virtual void become_current() {}
  // A key while current; false when the component has no use for it.
  virtual bool key(dos::KeyCode) { return false; }
  // A pointer press or release at a point relative to the component.
  virtual void pointer(const Event&, Point) {}
  // Multi-line text fields scroll; the rest do not.
  virtual bool scroll(int) { return false; }
  // Its window placed it: this many of its columns show inside the window.
  virtual void placed(int) {}
  // Where the text cursor shows while current, relative to the component.
  virtual std::optional<Point> caret() const { return std::nullopt; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }
  Window* window() const { return window_; }

  ComponentFunction function;
  int32_t value = 0;  // the item value the program gives it

 protected:
  EventCode call(const Event& event, EventCode code);
  const ColourTable& colours() const { return colours_; }

 private:
  friend class Window;
  Region region_;
  Units units_;
  Region stored_region_;
  ColourTable colours_;
  bool enabled_ = true;
  Window* window_ = nullptr;
};

}  // namespace ui
