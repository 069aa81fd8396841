/*
 * Breaks a text into lines that fit the field and shows a page of them from first_line_. The lines
 * are views into the buffer behind text_, so that buffer must neither move nor change while the
 * field lives. A change of width needs wrap() and then scroll(0), which brings first_line_ back
 * into range if fewer lines came out. Keys and presses on the bar all end in scroll(), the one
 * place that moves the page.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/ui/keys.h"

namespace ui {

TextField::TextField(Region region, std::string_view text, Storage storage, Bar bar)
    : Component(region), bar_(bar) {
  if (storage == Storage::copy) {
    own_.assign(text);
    // The view is taken after the copy is made, since assigning to own_ may move its buffer.
    text_ = own_;
  } else {
    text_ = text;
  }
  wrap();
}

int TextField::shown_width() const {
  return visible_width_ < region().width() ? visible_width_ : region().width();
}

int TextField::text_width() const {
  int width = shown_width() - (bar_ == Bar::vertical ? 1 : 0);
  // At least one column, because wrap() cuts by this width and would never get to the end of the
  // text with 0.
  return width < 1 ? 1 : width;
}

void TextField::placed(int visible_width) {
  visible_width_ = visible_width;
  wrap();
  scroll(0);
}

// Lines break at line ends and, when too long, after the last blank that fits
// the part of the field that shows. A CR before an LF or right after one is
// part of the line end, not a character.
void TextField::wrap() {
  lines_.clear();
  const auto width = static_cast<std::size_t>(text_width());
  std::string_view rest = text_;
  // A line end that closes the text adds no empty line: "a" and an LF give one line.
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > width) {
      // One character past the width is searched, so a word that ends exactly at the edge stays:
      // at width 10 "abcde fghi jk" breaks at index 10 into "abcde fghi" and "jk". A blank at
      // index 0 is passed over, as it would give an empty line; the cut then falls at the width.
      std::size_t blank = line.substr(0, width + 1).rfind(' ');
      std::size_t cut = blank != std::string_view::npos && blank > 0 ? blank : width;
      lines_.push_back(line.substr(0, cut));
      // The blank at the break is dropped, so the next line starts with its word.
      rest.remove_prefix(cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
      continue;
    }
    lines_.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
    // A CR that begins a CR LF pair stays, as that pair ends an empty line of its own.
    if (rest.starts_with('\r') && !rest.starts_with("\r\n")) rest.remove_prefix(1);
  }
}

std::string_view TextField::line(int index) const {
  if (index < 0 || index >= line_count()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

EventCode TextField::event(const Event& event) {
  EventCode code = Component::event(event);
  if (event.type == event_new_region) {
    wrap();
    scroll(0);
  }
  return code;
}

bool TextField::scroll(int lines) {
  // The last page is kept full; a text shorter than the page gives 0 and cannot scroll.
  int last = std::max(0, line_count() - page());
  first_line_ = std::clamp(first_line_ + lines, 0, last);
  // True even when nothing moved: scroll(0) lets a window ask whether a component scrolls at all.
  return true;
}

bool TextField::key(dos::KeyCode key) {
  switch (key) {
    case key::up: return scroll(-1);
    case key::down: return scroll(1);
    case key::page_up: return scroll(-page());
    case key::page_down: return scroll(page());
    case key::home: return scroll(-line_count());
    case key::end: return scroll(line_count());
    default: return false;
  }
}

void TextField::pointer(const Event& event, Point at) {
  if (event.type != event_mouse_press || bar_ != Bar::vertical || at.column != shown_width() - 1) return;
  int height = page();
  if (at.row == 0)
    scroll(-1);
  else if (at.row == height - 1)
    scroll(1);
  else
    scroll(at.row < height / 2 ? -height : height);
}

void TextField::draw(Canvas& canvas, bool) const {
  const Colour colour = canvas.pick(colours().field);
  const int width = text_width();
  const int height = page();
  for (int row = 0; row < height; ++row) {
    std::string_view shown = line(first_line_ + row);
    for (int column = 0; column < width; ++column) {
      char32_t glyph = U' ';
      if (column < static_cast<int>(shown.size())) {
        auto c = static_cast<unsigned char>(shown[static_cast<std::size_t>(column)]);
        glyph = c == '\t' || c < 32 ? U' ' : c;
      }
      canvas.put(column, row, glyph, colour);
    }
  }
  if (bar_ != Bar::vertical) return;
  const Colour bar = canvas.pick(colours().scroll_bar);
  const int column = shown_width() - 1;
  canvas.put(column, 0, glyph_arrow_up, bar);
  canvas.put(column, height - 1, glyph_arrow_down, bar);
  const int track = height - 2;
  if (track <= 0) return;
  const int last = std::max(0, line_count() - height);
  const int thumb = last == 0 ? 0 : first_line_ * (track - 1) / last;
  for (int row = 0; row < track; ++row) canvas.put(column, row + 1, row == thumb ? glyph_thumb : glyph_track, bar);
}

}  // namespace ui
