/*
 * Keeps the shown windows in one vector, ordered back to front, and turns each event into a call
 * on one of them. dispatch drops a request whose window is gone, lets handle choose the key,
 * pointer or menu route, and then redraws the whole screen. An open pull-down is itself a window
 * in that vector, described by pop_up_, menu_owner_ and menu_index_, which are set and cleared
 * together; while it is open it takes keys and pointer events first. forget must clear the
 * pointers into a window before that window leaves the vector.
 */
#include "platform/ui/window_manager.h"

#include <algorithm>

#include "platform/ui/keys.h"
#include "platform/ui/menu.h"

namespace ui {
namespace {
Colour screen_background{Ega::blue, Ega::blue};
}  // namespace

// Nothing is redrawn here: the colour is shared by all managers and shows at their next refresh.
void use_screen_background(Colour colour) { screen_background = colour; }

WindowManager::WindowManager(Display& display, EventManager& events) : display_(display), events_(events) {}

WindowManager::~WindowManager() {
  // Closing the menu resets the owner's menu bar, so it has to happen while the owner still
  // exists.
  close_menu();
  while (!windows_.empty()) {
    forget(*windows_.back());
    windows_.pop_back();
  }
}

// Where a window brought forward goes: in front, unless a modal window is
// shown and it is not modal itself; then just below the topmost modal one.
std::vector<std::unique_ptr<Window>>::iterator WindowManager::front_place(const Window& window) {
  if (window.modal()) return windows_.end();
  // With A and the modal M shown, back to front, a plain window W gets M's position, and inserting
  // there gives A, W, M.
  for (auto it = windows_.end(); it != windows_.begin();) {
    --it;
    if ((*it)->modal() && it->get() != &window) return it;
  }
  return windows_.end();
}

Window& WindowManager::add(std::unique_ptr<Window> window) {
  Window& added = *window;
  added.place(display_);
  // An open pull-down gets keys before any window, so it would keep them from the new modal one.
  if (added.modal()) close_menu();
  windows_.insert(front_place(added), std::move(window));
  refresh();
  return added;
}

Window& WindowManager::add_behind(std::unique_ptr<Window> window) {
  Window& added = *window;
  added.place(display_);
  windows_.insert(windows_.begin(), std::move(window));
  refresh();
  return added;
}

void WindowManager::add(Window& window) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  if (it == windows_.end()) return;
  if (pop_up_ != nullptr && &window != pop_up_) {
    close_menu();
    // close_menu erased an element of the vector, which can invalidate the iterator, so the window
    // is looked up again.
    it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  }
  auto place = front_place(window);
  // Rotating moves only the owning pointers, so references to windows stay valid. Forward: A, B, C
  // with A raised gives B, C, A. Backward: in A, M, W with M modal, a plain W is put below M,
  // giving A, W, M.
  if (place > it)
    std::rotate(it, it + 1, place);
  else
    std::rotate(place, it, it + 1);
  refresh();
}

std::unique_ptr<Window> WindowManager::remove(Window& window) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  if (it == windows_.end()) return nullptr;
  // open_menu put the pull-down after its owner in the vector, so erasing it leaves the iterator
  // to the owner valid.
  if (&window == menu_owner_) close_menu();
  forget(window);
  std::unique_ptr<Window> removed = std::move(*it);
  windows_.erase(it);
  refresh();
  return removed;
}

void WindowManager::destroy(Window& window) { remove(window).reset(); }

// Asks the captured component for its window, so it must run before the window is destroyed. It
// only clears pointers; taking the window out of the vector is left to the caller.
void WindowManager::forget(const Window& window) {
  if (captured_ != nullptr && captured_->window() == &window) captured_ = nullptr;
  if (&window == pop_up_) {
    pop_up_ = nullptr;
    menu_owner_ = nullptr;
    menu_index_ = -1;
  }
}

bool WindowManager::shown(const Window& window) const {
  return std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
}

Window* WindowManager::shown_with_id(uint32_t id) const {
  for (const auto& w : windows_)
    if (w->id() == id) return w.get();
  return nullptr;
}

Window* WindowManager::front() const { return windows_.empty() ? nullptr : windows_.back().get(); }

Window* WindowManager::modal_window() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->modal()) return it->get();
  return nullptr;
}

Window* WindowManager::top_view() const {
  Window* modal = modal_window();
  return modal ? modal : front();
}

void WindowManager::refresh() {
  display_.fill(display_.screen(), Cell{U' ', screen_background, false});
  // Drawn back to front, so a nearer window paints over those behind it.
  for (const auto& window : windows_) window->draw(display_, window.get() == front());
  std::optional<Point> cursor;
  if (Window* top = top_view(); top && top->current())
    if (auto caret = top->current()->caret()) {
      // The caret is given in cells of its component: column 3 with cells 8 wide and a left edge
      // at 80 gives x 104. A caret scrolled out of the component's region leaves the cursor empty.
      Region r = top->screen_region(*top->current());
      const Size cell = top->cell();
      Point at{r.left + caret->column * cell.width, r.top + caret->row * cell.height};
      if (r.contains(at)) cursor = at;
    }
  if (CursorDevice* device = events_.cursor())
    device->place(cursor);
  else
    display_.set_cursor(cursor);
  display_.flush();
}

EventCode WindowManager::dispatch(const Event& event) {
  // Window id 0 means the event names no window, so it is never dropped as stale.
  const bool window_gone = event.window != 0 && shown_with_id(event.window) == nullptr;
  EventCode code = window_gone ? event.type : handle(event);
  refresh();
  return windows_.empty() ? event_no_window : code;
}

EventCode WindowManager::handle(const Event& event) {
  switch (event.type) {
    case event_exit: return event_exit;
    case event_close: {
      // Without a modal window top_view is the front one, which would be the pull-down itself
      // while it is open. Closing it first makes the request reach the window below.
      close_menu();
      if (Window* target = event.window != 0 ? shown_with_id(event.window) : top_view()) destroy(*target);
      return event_close;
    }
    case event_repaint: display_.invalidate(); return event_repaint;
    case event_key: return handle_key(event.key);
    case event_mouse_press:
    case event_mouse_release:
    case event_mouse_wheel: return handle_pointer(event);
    case event_select:
      if (pop_up_ != nullptr) return handle_key(key::enter);
      return top_view() ? top_view()->select_current(event) : event.type;
    case event_make_current:
      if (Window* top = top_view()) top->make_current_again(top->component_with_region(event.region));
      return event.type;
    default: return event.type;
  }
}

// The owner need not be the front window, so F10 and Alt keys reach the menus from a plain window
// that has no bar.
Window* WindowManager::with_menu_bar() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->menu_bar() != nullptr) return it->get();
  return nullptr;
}

EventCode WindowManager::handle_key(dos::KeyCode key) {
  if (pop_up_ != nullptr) return menu_key(key);
  Window* top = top_view();
  if (top == nullptr) return event_key;
  // Under a modal window Alt-X is swallowed here and does not reach the window's own key handling.
  if (key == key::alt('x')) return top->modal() ? event_key : event_exit;
  if (!top->modal()) {
    Window* owner = with_menu_bar();
    if (owner && key == key::function(10)) {
      open_menu(*owner, 0);
      return event_key;
    }
    if (owner && key::is_alt(key)) {
      int index = owner->menu_bar()->item_with_hot_key(key::alt_char(key));
      // An Alt key that matches no menu item falls through to the top window, where it may be a
      // component's hot key.
      if (index >= 0) {
        open_menu(*owner, index);
        return event_key;
      }
    }
  }
  return top->handle_key(key, *this);
}

EventCode WindowManager::menu_key(dos::KeyCode key) {
  const int count = static_cast<int>(menu_owner_->menu_bar()->items().size());
  if (key == key::escape || key == key::function(10)) {
    close_menu();
  } else if (key == key::left || key == key::right) {
    // Wraps at both ends. With 5 items, left from 0 gives -1 % 5 = -1, plus 5 is 4; right from 4
    // gives 5 % 5 = 0. Adding count is needed because % keeps the sign in C++.
    open_menu(*menu_owner_, ((menu_index_ + (key == key::left ? -1 : 1)) % count + count) % count);
  } else if (key == key::up || key == key::down) {
    pop_up_->move(key == key::up ? -1 : 1);
  } else if (key == key::enter) {
    if (PopUpItem* item = pop_up_->current_item()) return choose(*item, Event::key_press(key));
  } else if (key == key::alt('x')) {
    close_menu();
    return event_exit;
  } else if (key::is_alt(key)) {
    int index = menu_owner_->menu_bar()->item_with_hot_key(key::alt_char(key));
    if (index >= 0) open_menu(*menu_owner_, index);
  } else if (key::is_printable(key)) {
    if (PopUpItem* item = pop_up_->item_with_hot_key(static_cast<char>(key))) return choose(*item, Event::key_press(key));
  }
  return event_key;
}

// The pop-up closes before the item's function runs, so what the function
// shows comes in front of the main window, not behind a menu.
EventCode WindowManager::choose(Component& item, const Event& event) {
  close_menu();
  return item.select(event);
}

Window* WindowManager::window_at(Point at) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->region().clipped(display_.screen()).contains(at)) return it->get();
  return nullptr;
}

EventCode WindowManager::menu_pointer(const Event& event) {
  const Point at = event.position;
  if (pop_up_->region().contains(at)) {
    PopUpItem* item = pop_up_->item_at(at);
    if (item != nullptr) pop_up_->set_current(item);
    // A press only marks the item and the release chooses it, so the user can still slide to
    // another one.
    if (item != nullptr && event.type == event_mouse_release) return choose(*item, event);
    if (event.type == event_mouse_wheel) pop_up_->move(event.key);
    return event.type;
  }
  // The release that follows the press on the menu bar arrives here too; ignoring it keeps the new
  // pull-down open.
  if (event.type != event_mouse_press) return event.type;
  Window& owner = *menu_owner_;
  int index = owner.menu_item_at(at);
  // Pressing the open item again closes its menu, another item switches to that one, and a press
  // elsewhere closes the menu without reaching the window under it.
  if (index >= 0 && index != menu_index_)
    open_menu(owner, index);
  else
    close_menu();
  return event.type;
}

EventCode WindowManager::handle_pointer(const Event& event) {
  if (pop_up_ != nullptr) return menu_pointer(event);
  if (event.type == event_mouse_release) {
    Component* pressed = captured_;
    // Cleared before the component is called, so a capture made by its select is not overwritten
    // afterwards.
    captured_ = nullptr;
    if (pressed == nullptr || pressed->window() == nullptr) return event.type;
    Window& window = *pressed->window();
    pressed->pointer(event, window.cell_in(*pressed, event.position));
    if (pressed->pressable() && window.screen_region(*pressed).contains(event.position)) return pressed->select(event);
    // Released elsewhere: Cancel was not chosen, the focus moves onto it.
    if (pressed->skips_leave() && pressed->can_be_current()) window.make_current(pressed);
    return event.type;
  }
  Window* target = window_at(event.position);
  Window* modal = modal_window();
  if (target == nullptr || (modal != nullptr && target != modal)) return event.type;
  if (event.type == event_mouse_press && target->menu_bar() != nullptr) {
    if (target->menu_row().contains(event.position)) {
      int index = target->menu_item_at(event.position);
      if (index >= 0) open_menu(*target, index);
      return event.type;
    }
  }
  // Only a press raises a window; the wheel acts on it where it stands. The target pointer
  // survives the reordering.
  if (event.type == event_mouse_press && target != front()) add(*target);
  return target->handle_pointer(event, *this);
}

void WindowManager::open_menu(Window& owner, int index) {
  close_menu();
  MenuBar& bar = *owner.menu_bar();
  const Point corner = owner.pop_up_corner(bar.column_of(static_cast<std::size_t>(index)));
  auto pop_up = std::make_unique<PopUpWindow>(corner, owner.cell(), *bar.items()[static_cast<std::size_t>(index)]);
  pop_up->place(display_);
  pop_up_ = pop_up.get();
  menu_owner_ = &owner;
  menu_index_ = index;
  bar.set_open(index);
  // Pushed straight to the end, not through front_place, so a pull-down also covers a modal owner.
  // Drawing is left to the refresh at the end of dispatch.
  windows_.push_back(std::move(pop_up));
}

void WindowManager::close_menu() {
  if (pop_up_ == nullptr) return;
  menu_owner_->menu_bar()->set_open(-1);
  // Kept because forget sets pop_up_ to null, while the search below still needs the address. The
  // menu bar is reset before that, as forget clears menu_owner_ as well.
  Window* pop_up = pop_up_;
  forget(*pop_up);
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == pop_up; });
  if (it != windows_.end()) windows_.erase(it);
}

}  // namespace ui
