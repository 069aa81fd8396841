/*
 * Draws radio buttons in a titled box and moves the selection between them. Arrow keys, mouse
 * releases and select() all end in choose(), which marks one button, clears the others and then
 * calls the chosen one. The box owns its buttons, and their regions are relative to its corner.
 */
#include "platform/ui/radio.h"

#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace ui {

RadioButton::RadioButton(int column, int row, int width, std::string_view marked_text, int32_t item_value)
    : Component(Region::at(column, row, width, 1)), text_(marked_text) {
  value = item_value;
}

void RadioButton::draw(Canvas& canvas, bool current) const {
  const ColourTable& c = colours();
  Colour colour = canvas.pick(!enabled() ? c.inactive : current ? c.current : c.normal);
  canvas.fill(Region::at(0, 0, region().width(), 1), colour);
  canvas.text(0, 0, "( )", colour);
  if (selected_) canvas.put(1, 0, glyph_radio_on, colour);
  canvas.hot_text(4, 0, text_, colour, colour);
}

GroupBox::GroupBox(Region region, std::string title) : Component(region), title_(std::move(title)) {}

RadioButton& GroupBox::add(std::unique_ptr<RadioButton> button) {
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

RadioButton* GroupBox::selected() const {
  for (const auto& b : buttons_)
    if (b->selected_) return b.get();
  return nullptr;
}

bool GroupBox::tab_stop() const {
  for (const auto& b : buttons_)
    if (b->enabled()) return true;
  return false;
}

// The mark moves before the calls, so code run by them already finds the new button through
// selected(). The answer to event_select is returned; a disabled button changes nothing and gives
// back the event's type.
EventCode GroupBox::choose(RadioButton& button, const Event& event) {
  if (!button.enabled()) return event.type;
  for (const auto& b : buttons_) b->selected_ = b.get() == &button;
  button.call(event, event_drawn_current);
  return button.call(event, event_select);
}

// Repeats the calls for the button already selected.
EventCode GroupBox::select(const Event& event) {
  RadioButton* button = selected();
  return button ? choose(*button, event) : event.type;
}

bool GroupBox::key(dos::KeyCode key) {
  if (key != key::up && key != key::down && key != key::left && key != key::right) return false;
  // An arrow counts as handled even when there is no button to move to.
  if (buttons_.empty()) return true;
  int step = key == key::up || key == key::left ? -1 : 1;
  auto count = static_cast<int>(buttons_.size());
  // With nothing selected the search starts from the first button, so down tries the second one
  // first.
  int at = 0;
  for (int i = 0; i < count; ++i)
    if (buttons_[static_cast<std::size_t>(i)]->selected_) at = i;
  for (int tried = 0; tried < count; ++tried) {
    // Wraps at both ends: with 3 buttons, up from 0 gives (0 - 1 + 3) % 3 = 2. The last try is the
    // starting button itself, so a lone enabled button is chosen again.
    at = (at + step + count) % count;
    RadioButton& next = *buttons_[static_cast<std::size_t>(at)];
    if (next.enabled()) {
      choose(next, Event::key_press(key));
      break;
    }
  }
  return true;
}

void GroupBox::pointer(const Event& event, Point at) {
  if (event.type != event_mouse_release) return;
  for (const auto& b : buttons_)
    if (b->region().contains(at)) choose(*b, event);
}

RadioButton* GroupBox::with_hot_key(char c) const {
  for (const auto& b : buttons_)
    if (b->text_.matches(c) && b->enabled()) return b.get();
  return nullptr;
}

// The frame takes one row more than the region. A box on rows 2 to 5 draws down to row 6, which is
// also the top row of a box placed directly below.
Region GroupBox::drawn_region() const {
  const Region r = region();
  return {r.left, r.top, r.right, r.bottom + 1};
}

bool GroupBox::joins_box_above() const {
  if (window() == nullptr) return false;
  const Region r = region();
  for (const auto& c : window()->components()) {
    const auto* box = dynamic_cast<const GroupBox*>(c.get());
    if (box != nullptr && box != this && box->region().bottom + 1 == r.top && box->region().left == r.left &&
        box->region().right == r.right)
      return true;
  }
  return false;
}

void GroupBox::draw(Canvas& canvas, bool current) const {
  const Colour colour = canvas.pick(colours().normal);
  const Region whole = Region::at(0, 0, region().width(), region().height() + 1);
  canvas.fill(whole, colour);
  canvas.frame(whole, colour);
  if (joins_box_above()) {
    // Tees replace the corners on the shared row. They stay visible only if this box is drawn
    // after the one above, whose bottom corners fall on the same cells.
    canvas.put(0, 0, glyph_tee_left, colour);
    canvas.put(whole.right, 0, glyph_tee_right, colour);
  }
  canvas.text(2, 0, " " + title_ + " ", colour);
  for (const auto& b : buttons_) {
    Canvas part = canvas.part(b->region());
    b->draw(part, current && b->selected_);
  }
}

}  // namespace ui
