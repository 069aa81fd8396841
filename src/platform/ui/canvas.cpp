#include "platform/ui/canvas.h"

namespace ui {

void Canvas::put(int column, int row, char32_t glyph, Colour colour, bool underline) {
  Point at{origin_.column + column, origin_.row + row};
  if (clip_.contains(at)) display_.write_cell(at, Cell{glyph, colour, underline});
}

void Canvas::text(int column, int row, std::string_view text, Colour colour, int width) {
  int i = 0;
  for (char c : text) put(column + i++, row, static_cast<unsigned char>(c), colour);
  for (; i < width; ++i) put(column + i, row, U' ', colour);
}

void Canvas::hot_text(int column, int row, const HotKeyText& text, Colour colour, Colour hot) {
  for (int i = 0; i < static_cast<int>(text.shown.size()); ++i) {
    bool is_hot = i == text.hot_index;
    put(column + i, row, static_cast<unsigned char>(text.shown[static_cast<std::size_t>(i)]),
        is_hot ? hot : colour, is_hot);
  }
}

void Canvas::fill(Region relative, Colour colour) {
  for (int row = relative.top; row <= relative.bottom; ++row)
    for (int column = relative.left; column <= relative.right; ++column) put(column, row, U' ', colour);
}

void Canvas::frame(Region r, Colour colour) {
  for (int column = r.left + 1; column < r.right; ++column) {
    put(column, r.top, glyph_horizontal, colour);
    put(column, r.bottom, glyph_horizontal, colour);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(r.left, row, glyph_vertical, colour);
    put(r.right, row, glyph_vertical, colour);
  }
  put(r.left, r.top, glyph_top_left, colour);
  put(r.right, r.top, glyph_top_right, colour);
  put(r.left, r.bottom, glyph_bottom_left, colour);
  put(r.right, r.bottom, glyph_bottom_right, colour);
}

Canvas Canvas::part(Region relative) const {
  Region screen = relative.moved(origin_.column, origin_.row);
  return Canvas(display_, {screen.left, screen.top}, screen.clipped(clip_), relative.width());
}

}  // namespace ui
