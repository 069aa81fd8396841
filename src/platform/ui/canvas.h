#pragma once
// Drawing in cells relative to an origin, clipped to a region of the screen;
// origin and clip are in the display's units, one cell is its cell size.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/display.h"
#include "platform/ui/hot_key.h"

namespace ui {

class Canvas {
 public:
  // `width` in cells.
  Canvas(Display& display, Point origin, Region clip, int width)
      : display_(display), origin_(origin), clip_(clip), width_(width) {}

  // The entry's colours for this display: its text pair or its graphics pair.
  Colour pick(const ColourPair& pair) const { return display_.text_mode() ? pair.text : pair.graphics; }

  void put(int column, int row, char32_t glyph, Colour colour, bool underline = false);
  // The text, then blanks up to width (none when width is smaller).
  void text(int column, int row, std::string_view text, Colour colour, int width = 0);
  // Hot-key text; the key letter is underlined in `hot`.
  void hot_text(int column, int row, const HotKeyText& text, Colour colour, Colour hot);
  void fill(Region relative, Colour colour);
  void frame(Region relative, Colour colour);
  // A line one pixel wide along the edge of the cells given, over them, on a
  // display with pixels; nothing on a text display.
  void outline(Region relative, Ega colour);
  // On a display with pixels, nothing elsewhere; `at` in pixels from the origin:
  // an image of palette indices, `pixel_width` pixels to a row;
  void picture(Point at, std::span<const uint8_t> pixels, int pixel_width);
  // text in the 8 x 8 font, off the grid of cells.
  void pixel_text(Point at, std::string_view text, Colour colour);
  // A canvas for a part of this one, origin at the part's corner.
  Canvas part(Region relative) const;
  Display& display() const { return display_; }
  Point origin() const { return origin_; }
  // The width of what is drawn here, before clipping.
  int width() const { return width_; }

 private:
  Display& display_;
  Point origin_;
  Region clip_;
  int width_;
};

}  // namespace ui
