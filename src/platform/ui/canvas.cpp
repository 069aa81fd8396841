#include "platform/ui/canvas.h"

namespace ui {

void Canvas::put(int column, int row, char32_t glyph, Colour colour, bool underline) {
  const Size cell = display_.cell_size();
  Point at{origin_.column + column * cell.width, origin_.row + row * cell.height};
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

void Canvas::image(Region r, std::span<const uint8_t> pixels, int pixel_width, std::string_view title,
                   Colour colour) {
  if (display_.pixels() != nullptr && pixel_width > 0) {
    const Size cell = display_.cell_size();
    const Point corner{origin_.column + r.left * cell.width, origin_.row + r.top * cell.height};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Point at{corner.column + static_cast<int>(i) % pixel_width, corner.row + static_cast<int>(i) / pixel_width};
      if (clip_.contains(at)) display_.put_pixel(at.column, at.row, pixels[i]);
    }
    return;
  }
  fill(r, colour);
  const int start = (r.width() - static_cast<int>(title.size())) / 2;
  text(r.left + (start < 0 ? 0 : start), r.top, title, colour);
}

void Canvas::outline(Region r, Ega colour) {
  if (display_.pixels() == nullptr) return;
  const Size cell = display_.cell_size();
  const Region edge = scaled(r, cell).moved(origin_.column, origin_.row);
  const auto index = static_cast<uint8_t>(colour);
  const auto put = [&](int x, int y) {
    if (clip_.contains({x, y})) display_.put_pixel(x, y, index);
  };
  for (int x = edge.left; x <= edge.right; ++x) {
    put(x, edge.top);
    put(x, edge.bottom);
  }
  for (int y = edge.top; y <= edge.bottom; ++y) {
    put(edge.left, y);
    put(edge.right, y);
  }
}

Canvas Canvas::part(Region relative) const {
  Region screen = scaled(relative, display_.cell_size()).moved(origin_.column, origin_.row);
  return Canvas(display_, {screen.left, screen.top}, screen.clipped(clip_), relative.width());
}

}  // namespace ui
