/*
 * Edits one line of bytes through text_, which points either at the caller's string or at the
 * field's own copy, so the editing code is the same for both. The caret is an index from 0 to the
 * text's size, and each edit keeps it there. While marked_ is set, the next printable or deleting
 * key clears the whole text first; caret keys and a mouse press only drop the mark.
 */
#include "platform/ui/string_field.h"

#include "platform/ui/keys.h"

namespace ui {

// The caller's string must outlive the field, and text over the limit is cut in that string at
// once.
StringField::StringField(Region region, std::string& text, std::size_t max_chars)
    : Component(region), text_(&text), max_chars_(max_chars) {
  if (text_->size() > max_chars_) text_->resize(max_chars_);
}

StringField::StringField(Region region, std::string_view initial, std::size_t max_chars)
    : Component(region), own_(initial.substr(0, max_chars)), text_(&own_), max_chars_(max_chars) {}

void StringField::set_text(std::string_view text) {
  text_->assign(text.substr(0, max_chars_));
  caret_ = text_->size();
  marked_ = false;
}

void StringField::become_current() {
  marked_ = !text_->empty();
  caret_ = text_->size();
}

EventCode StringField::leave(const Event& event) {
  marked_ = false;
  return call(event, event_leave);
}

// False means the key was not used, and the window may then try it elsewhere.
bool StringField::key(dos::KeyCode key) {
  if (read_only_) return false;
  std::string& text = *text_;
  if (key == key::backspace || key == key::erase) {
    if (marked_) {
      text.clear();
      caret_ = 0;
    } else if (key == key::backspace && caret_ > 0) {
      // With "ABC" and the caret at 2, Backspace removes the B and leaves the caret at 1.
      text.erase(--caret_, 1);
    } else if (key == key::erase && caret_ < text.size()) {
      text.erase(caret_, 1);
    }
    marked_ = false;
    return true;
  }
  if (key == key::left || key == key::right || key == key::home || key == key::end) {
    if (key == key::left && caret_ > 0) --caret_;
    if (key == key::right && caret_ < text.size()) ++caret_;
    if (key == key::home) caret_ = 0;
    if (key == key::end) caret_ = text.size();
    marked_ = false;
    return true;
  }
  if (!key::is_printable(key)) return false;
  if (marked_) {
    text.clear();
    caret_ = 0;
    marked_ = false;
  }
  // In a full field the key is dropped but still counts as used. A marked text has been cleared by
  // now, so the limit no longer stands in the way of replacing it.
  if (text.size() < max_chars_) text.insert(caret_++, 1, static_cast<char>(key));
  return true;
}

void StringField::pointer(const Event& event, Point at) {
  if (event.type != event_mouse_press || read_only_) return;
  marked_ = false;
  auto place = static_cast<std::size_t>(first_shown() + at.column);
  caret_ = place < text_->size() ? place : text_->size();
}

// The text scrolls sideways so the caret stays in view.
int StringField::first_shown() const {
  // With a width of 10 and the caret at 12 the text shows from index 3, which puts the caret in
  // column 9, the last one.
  int width = region().width();
  int caret = static_cast<int>(caret_);
  return caret >= width ? caret - width + 1 : 0;
}

std::optional<Point> StringField::caret() const {
  if (read_only_) return std::nullopt;
  return Point{static_cast<int>(caret_) - first_shown(), 0};
}

void StringField::draw(Canvas& canvas, bool current) const {
  const ColourTable& c = colours();
  current = current && !read_only_;
  Colour colour = canvas.pick(!enabled() ? c.inactive : current ? c.field_current : c.field);
  const Colour marked = canvas.pick(c.marked);
  int width = region().width();
  // A field that is not current shows its text from the start, wherever the caret was left.
  int first = current ? first_shown() : 0;
  for (int i = 0; i < width; ++i) {
    auto index = static_cast<std::size_t>(first + i);
    bool inside = index < text_->size();
    // Through unsigned char, since a byte above 127 could otherwise turn negative and widen into a
    // huge code.
    char32_t glyph = inside ? static_cast<unsigned char>((*text_)[index]) : U' ';
    canvas.put(i, 0, glyph, current && marked_ && inside ? marked : colour);
  }
}

}  // namespace ui
