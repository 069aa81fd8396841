#pragma once
// A window: its frame (border, title bar, menu bar) and the components it
// owns, with the current one that keys go to.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/component.h"

namespace ui {

class MenuBar;
class WindowManager;

class Border : public Component {
 public:
  Border() : Component({}) {}
  void draw(Canvas&, bool) const override {}  // the window draws its frame
  const ColourPair& colour(bool front) const { return front ? colours().border_front : colours().border; }
};

class TitleBar : public Component {
 public:
  explicit TitleBar(std::string title) : Component({}), title_(std::move(title)) {}
  void draw(Canvas& canvas, bool front) const override;

 private:
  std::string title_;
};

class Window : public Watched {
 public:
  // Screen position and size, in cells unless the units say otherwise. A
  // modal window keeps input and the menus from the windows behind it.
  Window(Region region, bool modal, Units units = Units::cells);
  virtual ~Window() = default;

  // The window owns what is added; a border, title bar or menu bar becomes
  // its frame. The first component that can be current becomes current.
  template <typename C>
  C& add(std::unique_ptr<C> component) {
    C& added = *component;
    adopt(std::move(component));
    return added;
  }
  // Adds an owned component again, after it took up a new region.
  void add(Component& component);

  // In the display's units once it is placed on one (the window manager
  // places what it shows); until then as given.
  Region region() const { return region_; }
  void place(const Display& display);
  // The size of one cell of the display it is placed on.
  Size cell() const { return cell_; }
  bool modal() const { return modal_; }
  // Unique among the windows of a run: requests name their window by it.
  uint32_t id() const { return id_; }
  MenuBar* menu_bar() const { return menu_bar_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Component* current() const { return current_; }
  // The first button with this role, if any.
  PushButton* button_with_role(PushButton::Role role) const;
  // Makes a component current; the one left gets its leave code first. A
  // leave that answers -1 keeps the focus where it is: false then.
  bool make_current(Component* component);
  // The positioned event: as make_current, and a component that kept the
  // focus after a rejected leave becomes current anew (a field marks its text).
  void make_current_again(Component* component);
  // Where the client area's (0, 0) is on the screen.
  Point client_origin() const;
  // A component's region on the screen.
  Region screen_region(const Component& component) const;
  // A screen point as the cell of the component it falls in.
  Point cell_in(const Component& component, Point screen) const;
  // The row of the menu bar on the screen; empty without one.
  Region menu_row() const;
  // The menu bar item at a screen point, -1 when the point is not on one.
  int menu_item_at(Point screen) const;
  // Where a pull-down opens below the menu bar's column.
  Point pop_up_corner(int column) const;
  Component* component_at(Point screen) const;
  Component* component_with_region(Region screen) const;

  virtual void draw(Display& display, bool front) const;
  EventCode handle_key(dos::KeyCode key, WindowManager& manager);
  EventCode handle_pointer(const Event& event, WindowManager& manager);
  // The select code sent by the program (wait mode turns keys into it).
  EventCode select_current(const Event& event);

 private:
  void adopt(std::unique_ptr<Component> component);
  Region grid() const;
  // A region given relative to the client area, in the component's units, on the screen.
  Region on_screen(const Component& component, Region relative) const;
  int frame_rows() const;
  Region inside() const;
  Region component_clip() const;
  int visible_columns(const Component& component) const;
  void move_current(int direction);
  Component* scroll_target() const;
  Component* escape_button() const;
  Component* with_hot_key(char c) const;

  Region given_;
  Units units_;
  const Display* display_ = nullptr;  // the one it is placed on
  Region region_;
  Size cell_;
  bool modal_;
  uint32_t id_;
  ColourTable colours_;
  std::vector<std::unique_ptr<Component>> components_;
  Border* border_ = nullptr;
  TitleBar* title_bar_ = nullptr;
  MenuBar* menu_bar_ = nullptr;
  Component* current_ = nullptr;
};

}  // namespace ui
