#pragma once
// Owns every shown window, keeps them in front-to-back order, routes events
// and draws the screen.

#include <memory>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/event_manager.h"
#include "platform/ui/window.h"

namespace ui {

class MenuBar;
class PopUpWindow;

// What the screen shows behind all windows.
void use_screen_background(Colour colour);

class WindowManager {
 public:
  WindowManager(Display& display, EventManager& events);
  // Destroys the windows it holds, front first.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Shows the window in front and takes ownership. While a modal window is
  // shown, a window that is not modal stops just below it.
  Window& add(std::unique_ptr<Window> window);
  // Brings a shown window to the front again, by the same rule.
  void add(Window& window);
  // Shows the window behind every other and takes ownership: a line that
  // never covers, nor takes the front from, what is shown.
  Window& add_behind(std::unique_ptr<Window> window);
  // Takes the window off the screen without destroying it; empty when it was not shown.
  std::unique_ptr<Window> remove(Window& window);
  // Takes it off the screen and destroys it.
  void destroy(Window& window);
  bool shown(const Window& window) const;
  // The window drawn in front.
  Window* front() const;
  // The topmost modal window, none when no modal window is shown.
  Window* modal_window() const;
  // Where keys, select codes and close requests go: the modal window, else the front one.
  Window* top_view() const;

  // Handles one event and returns a code: 1000 for the exit (the exit event,
  // or Alt-X when no modal window is shown), -3 once no window is left,
  // otherwise the code of whatever handled it. A request for a window that
  // is gone is dropped; a close request without a window closes the top view.
  EventCode dispatch(const Event& event);
  // Draws every window into the display and sends what changed.
  void refresh();

  // A pressed component gets the release, wherever the pointer is then.
  void capture(Component* component) { captured_ = component; }
  Display& display() const { return display_; }
  EventManager& events() const { return events_; }

 private:
  std::vector<std::unique_ptr<Window>>::iterator front_place(const Window& window);
  Window* shown_with_id(uint32_t id) const;
  EventCode handle(const Event& event);
  EventCode handle_key(dos::KeyCode key);
  EventCode handle_pointer(const Event& event);
  EventCode menu_key(dos::KeyCode key);
  EventCode menu_pointer(const Event& event);
  EventCode choose(Component& item, const Event& event);
  Window* with_menu_bar() const;
  Window* window_at(Point at) const;
  void open_menu(Window& owner, int index);
  void close_menu();
  void forget(const Window& window);

  Display& display_;
  EventManager& events_;
  std::vector<std::unique_ptr<Window>> windows_;  // back to front
  Component* captured_ = nullptr;
  PopUpWindow* pop_up_ = nullptr;
  Window* menu_owner_ = nullptr;
  int menu_index_ = -1;
};

}  // namespace ui
