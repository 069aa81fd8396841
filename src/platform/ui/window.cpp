/*
 * Owns a window's components, places them on the screen and turns keys and pointer events into
 * focus moves and calls on them. place() sets the region and cell size that the geometry below is
 * worked out from; border, title and menu bar then push the client area inwards. Drawing and hit
 * tests both go through on_screen() and component_clip(), so a component is hit only where it can
 * show. The focus is current_, and make_current() moves it only if the component losing it agrees.
 */
#include "platform/ui/window.h"

#include "platform/ui/button.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/radio.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window_manager.h"

namespace ui {

void TitleBar::draw(Canvas& canvas, bool front) const {
  Colour colour = canvas.pick(front ? colours().title : colours().title_inactive);
  int width = canvas.width();
  canvas.fill(Region::at(0, 0, width, 1), colour);
  // A title of 6 in a bar of 20 starts at column 7; one longer than the bar starts at 0, so its
  // beginning shows.
  int start = (width - static_cast<int>(title_.size())) / 2;
  canvas.text(start < 0 ? 0 : start, 0, title_, colour);
}

namespace {
// Frame parts live in the same list as the other components, but the window draws them itself and
// leaves them out of focus moves, hit tests and hot keys.
bool is_frame(const Component& c) {
  return dynamic_cast<const Border*>(&c) || dynamic_cast<const TitleBar*>(&c) || dynamic_cast<const MenuBar*>(&c);
}
}  // namespace

namespace {
uint32_t last_window_id = 0;
}  // namespace

Window::Window(Region region, bool modal, Units units)
    : given_(region), units_(units), region_(region), modal_(modal), id_(++last_window_id), colours_(colour_table()) {}

void Window::place(const Display& display) {
  display_ = &display;
  // given_ stays in the units it came in, so the window can be placed again on another display.
  // Region and cell size must be set before the loop, as visible_columns() reads both.
  region_ = display.units_of(given_, units_);
  cell_ = display.cell_size();
  for (const auto& c : components_) c->placed(visible_columns(*c));
}

// The cells a region placed in pixels falls in.
Region Window::grid() const {
  // Rounds down below zero too: with a cell size of 8, 13 gives 8 and -3 gives -8, where plain
  // division would give 0.
  const auto down = [](int at, int size) { return (at >= 0 ? at : at - size + 1) / size * size; };
  // Right and bottom are inclusive, so they go to the last unit of their cell.
  return {down(region_.left, cell_.width), down(region_.top, cell_.height),
          down(region_.right, cell_.width) + cell_.width - 1, down(region_.bottom, cell_.height) + cell_.height - 1};
}

Region Window::on_screen(const Component& component, Region relative) const {
  const Point origin = client_origin();
  Region units = scaled(relative, cell_);
  // Before the window has a display, a region in pixels is taken as it is.
  if (component.units() == Units::pixels) units = display_ ? display_->units_of(relative, Units::pixels) : relative;
  return units.moved(origin.column, origin.row);
}

int Window::visible_columns(const Component& component) const {
  // A column shown in part counts: 20 pixels at 8 a cell make 3 columns.
  return (screen_region(component).width() + cell_.width - 1) / cell_.width;
}

void Window::adopt(std::unique_ptr<Component> component) {
  Component* added = component.get();
  added->window_ = this;
  if (auto* border = dynamic_cast<Border*>(added)) border_ = border;
  if (auto* title = dynamic_cast<TitleBar*>(added)) title_bar_ = title;
  if (auto* menu = dynamic_cast<MenuBar*>(added)) menu_bar_ = menu;
  components_.push_back(std::move(component));
  // A new frame part moves the client area and can narrow it, so the components adopted earlier
  // are placed again.
  if (is_frame(*added))
    for (const auto& c : components_) c->placed(visible_columns(*c));
  add(*added);
}

void Window::add(Component& component) {
  component.placed(visible_columns(component));
  // The first component that can take the focus gets it; no other has to be left for it.
  if (current_ == nullptr && component.can_be_current()) {
    current_ = &component;
    component.become_current();
  }
}

Event Event::for_window(EventCode type, const Window& window) { return Event{type, 0, {}, {}, window.id()}; }

bool Window::make_current(Component* component) {
  if (component == current_) return true;
  // A component refuses to be left by answering -1; current_ has not changed by then, so the focus
  // stays put.
  if (current_ != nullptr && current_->leave(Event::of(event_leave)) == -1) return false;
  current_ = component;
  if (component != nullptr) component->become_current();
  return true;
}

void Window::make_current_again(Component* component) {
  // The current component starts afresh without being left: a string field, for one, marks its
  // whole text again.
  if (component != nullptr && component == current_)
    component->become_current();
  else
    make_current(component);
}

Region Window::inside() const {
  if (!border_) return region_;
  return {region_.left + cell_.width, region_.top + cell_.height, region_.right - cell_.width,
          region_.bottom - cell_.height};
}

int Window::frame_rows() const { return (title_bar_ ? 1 : 0) + (menu_bar_ ? 1 : 0); }

Point Window::client_origin() const {
  Region in = inside();
  // With border, title and menu bar and cells of 8 by 19, the origin lies 8 to the right of the
  // window's corner and 57 below it.
  return {in.left, in.top + frame_rows() * cell_.height};
}

// Components may use the bottom border row: buttons sit there.
Region Window::component_clip() const {
  Region in = inside();
  return Region{in.left, client_origin().row, in.right, grid().bottom}.clipped(region_);
}

Region Window::screen_region(const Component& component) const {
  return on_screen(component, component.region()).clipped(component_clip());
}

Point Window::cell_in(const Component& component, Point screen) const {
  // Counted from the unclipped corner, so a component that is partly cut off still gets its own
  // columns and rows. Left of or above it the result is negative: an offset of -1 gives cell -1,
  // not 0.
  const Region r = on_screen(component, component.region());
  const auto cells = [](int offset, int size) { return offset < 0 ? (offset - size + 1) / size : offset / size; };
  return {cells(screen.column - r.left, cell_.width), cells(screen.row - r.top, cell_.height)};
}

Region Window::menu_row() const {
  if (menu_bar_ == nullptr) return {};
  const Region cells = grid();
  const int edge = border_ ? 1 : 0;
  // The menu bar is the last of the frame rows: with a border and a title it is row 2, counted
  // from 0.
  return Region{cells.left + edge * cell_.width, cells.top + (edge + frame_rows() - 1) * cell_.height,
                cells.right - edge * cell_.width, cells.top + (edge + frame_rows()) * cell_.height - 1}
      .clipped(region_);
}

int Window::menu_item_at(Point screen) const {
  const Region bar = menu_row();
  if (!bar.contains(screen)) return -1;
  // The border's column is taken off, because the menu bar counts from its own left end.
  return menu_bar_->item_at((screen.column - grid().left) / cell_.width - (border_ ? 1 : 0));
}

Point Window::pop_up_corner(int column) const {
  const Region cells = grid();
  return {cells.left + ((border_ ? 1 : 0) + column) * cell_.width,
          cells.top + ((border_ ? 1 : 0) + frame_rows()) * cell_.height};
}

Component* Window::component_at(Point screen) const {
  // Backwards, because later components are drawn over earlier ones and the topmost must get the
  // press.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it)
    if (!is_frame(**it) && screen_region(**it).contains(screen)) return it->get();
  return nullptr;
}

Component* Window::component_with_region(Region screen) const {
  for (const auto& c : components_)
    if (!is_frame(*c) && screen_region(*c) == screen.clipped(component_clip())) return c.get();
  return component_at({screen.left, screen.top});
}

// The fill and the frame take the cells the window falls in and show inside
// its region, so a window placed in pixels shows at its pixels.
void Window::draw(Display& display, bool front) const {
  const Region cells = grid();
  const int width = cells.width() / cell_.width;
  Canvas canvas(display, {cells.left, cells.top}, region_, width);
  const Region whole = Region::at(0, 0, width, cells.height() / cell_.height);
  canvas.fill(whole, canvas.pick(colours_.normal));
  if (border_) canvas.frame(whole, canvas.pick(border_->colour(front)));
  const int edge = border_ ? 1 : 0;
  int row = edge;
  if (title_bar_) {
    // The row moves on only when there is a title, so a menu bar without one takes the title's
    // place.
    Canvas part = canvas.part(Region::at(edge, row++, width - 2 * edge, 1));
    title_bar_->draw(part, front);
  }
  if (menu_bar_) {
    Canvas part = canvas.part(Region::at(edge, row, width - 2 * edge, 1));
    menu_bar_->draw(part, front);
  }
  const Region clip = component_clip();
  for (const auto& c : components_) {
    if (is_frame(*c)) continue;
    // The drawn region can be larger than the component's own, as with a group box and its bottom
    // line, so it is clipped to the client area and not to the component.
    const Region r = on_screen(*c, c->drawn_region());
    Canvas part(display, {r.left, r.top}, r.clipped(clip), r.width() / cell_.width);
    c->draw(part, c.get() == current_);
  }
}

void Window::move_current(int direction) {
  std::vector<Component*> stops;
  for (const auto& c : components_)
    if (!is_frame(*c) && c->can_be_current()) stops.push_back(c.get());
  if (stops.empty()) return;
  auto count = static_cast<int>(stops.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (stops[static_cast<std::size_t>(i)] == current_) at = i;
  // From outside the list, forward starts at the first stop and backward at the last. Otherwise it
  // wraps: with 3 stops, going back from 0 gives ((0 - 1) % 3 + 3) % 3 = 2.
  int next = at < 0 ? (direction > 0 ? 0 : count - 1) : ((at + direction) % count + count) % count;
  make_current(stops[static_cast<std::size_t>(next)]);
}

Component* Window::scroll_target() const {
  for (const auto& c : components_)
    if (dynamic_cast<TextField*>(c.get())) return c.get();
  return nullptr;
}

PushButton* Window::button_with_role(PushButton::Role role) const {
  for (const auto& c : components_)
    if (auto* b = dynamic_cast<PushButton*>(c.get()); b && b->role() == role) return b;
  return nullptr;
}

// Esc acts as Cancel (or Close); a window with one button (a message) takes that one.
Component* Window::escape_button() const {
  for (PushButton::Role role : {PushButton::Role::cancel, PushButton::Role::close})
    if (PushButton* b = button_with_role(role); b && b->enabled()) return b;
  PushButton* only = nullptr;
  int buttons = 0;
  for (const auto& c : components_)
    if (auto* b = dynamic_cast<PushButton*>(c.get()); b && b->enabled()) {
      only = b;
      ++buttons;
    }
  // With several enabled buttons and no usable Cancel or Close the choice would be arbitrary, so
  // there is none and Esc does nothing.
  return buttons == 1 ? only : nullptr;
}

Component* Window::with_hot_key(char c) const {
  for (const auto& component : components_) {
    if (is_frame(*component) || !component->can_be_current()) continue;
    // The group is returned, not its button, because the group is what takes the focus;
    // handle_key() then asks it for the button.
    if (auto* group = dynamic_cast<GroupBox*>(component.get()); group && group->with_hot_key(c)) return group;
    if (component->has_hot_key(c)) return component.get();
  }
  return nullptr;
}

EventCode Window::handle_key(dos::KeyCode key, WindowManager&) {
  // The order decides who gets a key: the window's own keys come first, then the current
  // component, then the scrolling text. So Home moves the caret in a string field that has the
  // focus and scrolls the text otherwise.
  const Event event = Event::key_press(key);
  if (key == key::tab || key == key::back_tab) {
    move_current(key == key::tab ? 1 : -1);
    return event_key;
  }
  if (key::is_alt(key)) {
    const char c = key::alt_char(key);
    Component* target = with_hot_key(c);
    if (target == nullptr) return event_key;
    // Chosen without the focus moving: the current field is not checked.
    if (target->skips_leave()) return target->select(event);
    // If the current field refuses to be left, the hot key has no effect.
    if (!make_current(target)) return event_key;
    if (auto* group = dynamic_cast<GroupBox*>(target)) return group->choose(*group->with_hot_key(c), event);
    // A component that cannot be pressed, such as an entry field, gets just the focus.
    return target->pressable() ? target->select(event) : event_key;
  }
  if (key == key::escape) {
    Component* button = escape_button();
    return button ? button->select(event) : event_key;
  }
  // Space presses only what can be pressed; elsewhere it goes on to key() as a character.
  if (current_ && (key == key::enter || key == ' ') && current_->pressable()) return current_->select(event);
  // On a component that cannot be pressed, Enter moves on as Tab does.
  if (current_ && key == key::enter) {
    move_current(1);
    return event_key;
  }
  if (current_ && current_->key(key)) return event_key;
  if (Component* text = scroll_target(); text && text->key(key)) return event_key;
  // Arrows step between buttons only when left over from above: in a window with a text field, up
  // and down scroll it, while left and right still move the focus.
  if (current_ && current_->pressable() && (key == key::left || key == key::right || key == key::up || key == key::down))
    move_current(key == key::left || key == key::up ? -1 : 1);
  return event_key;
}

EventCode Window::handle_pointer(const Event& event, WindowManager& manager) {
  Component* c = component_at(event.position);
  if (event.type == event_mouse_wheel) {
    // Scrolling by 0 moves nothing and tells whether the component under the pointer scrolls; if
    // not, the window's text field gets the wheel. The focus stays where it is.
    Component* target = c && c->scroll(0) ? c : scroll_target();
    // The event's key holds the wheel steps with their sign, at three lines a step: 2 scrolls 6
    // lines.
    if (target) target->scroll(event.key * 3);
    return event.type;
  }
  if (event.type != event_mouse_press || c == nullptr || !c->enabled()) return event.type;
  // Whether a press on Cancel chooses it or moves the focus onto it is known at the release.
  if (c->can_be_current() && !c->skips_leave() && !make_current(c)) return event.type;
  // Called after the focus has moved, so the component handles the press as the current one if it
  // can be that.
  c->pointer(event, cell_in(*c, event.position));
  // The region is looked up again after the call; a component that no longer lies under the
  // pointer is not given the capture.
  if (screen_region(*c).contains(event.position)) manager.capture(c);
  return event.type;
}

EventCode Window::select_current(const Event& event) {
  // With no current component the event's own type comes back, as for an event that chose nothing.
  return current_ ? current_->select(event) : event.type;
}

}  // namespace ui
