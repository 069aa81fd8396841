/*
 * Turns drawing in cells relative to an origin into writes on the display. Text, fills and frames
 * all go through put, which scales to display units and clips; pictures, outlines and pixel text
 * set single pixels instead, test each against the clip, and do nothing on a display without a
 * pixel surface. Pixels go over the cells already written, so cells must be drawn first.
 */
#include "platform/ui/canvas.h"

#include "platform/gfx/font8x8.h"

namespace ui {

void Canvas::put(int column, int row, char32_t glyph, Colour colour, bool underline) {
  const Size cell = display_.cell_size();
  const Region area =
      Region::at(origin_.column + column * cell.width, origin_.row + row * cell.height, cell.width, cell.height);
  // The clipped area travels with the cell, so a cell cut by the clip can show in part. With cells
  // 8 wide and the origin at 16, column 3 spans 40 to 47, and a clip ending at 43 leaves its left
  // half.
  const Region shown = area.clipped(clip_);
  if (!shown.empty()) display_.write_cell({area.left, area.top}, Cell{glyph, colour, underline}, shown);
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
  // Right and bottom are inclusive: left 2 and right 4 blank three columns.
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

void Canvas::picture(Point at, std::span<const uint8_t> pixels, int pixel_width) {
  if (display_.pixels() == nullptr || pixel_width <= 0) return;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Pixels run row by row: with 32 to a row, pixel 70 lands at column 6 of row 2.
    const Point p{origin_.column + at.column + static_cast<int>(i) % pixel_width,
                  origin_.row + at.row + static_cast<int>(i) / pixel_width};
    if (clip_.contains(p)) display_.put_pixel(p.column, p.row, pixels[i]);
  }
}

void Canvas::pixel_text(Point at, std::string_view text, Colour colour) {
  if (display_.pixels() == nullptr) return;
  const Point corner{origin_.column + at.column, origin_.row + at.row};
  // The screen's text holds it in the cells nearest to it, which stay unseen.
  const Size cell = display_.cell_size();
  // write_cell divides and drops the remainder, so half a cell is added first to reach the nearest
  // column: with cells 8 wide, x 13 becomes 17 and falls in column 2, where 13 alone would fall in
  // column 1.
  const Point nearest{corner.column + cell.width / 2, corner.row + gfx::font_height / 2};
  for (std::size_t i = 0; i < text.size(); ++i)
    display_.write_cell({nearest.column + static_cast<int>(i) * cell.width, nearest.row},
                        Cell{static_cast<unsigned char>(text[i]), colour, false}, Region{});
  const auto foreground = static_cast<uint8_t>(colour.foreground);
  const auto background = static_cast<uint8_t>(colour.background);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const gfx::GlyphRows& glyph = gfx::font8x8_glyph(static_cast<unsigned char>(text[i]));
    for (int y = 0; y < gfx::font_height; ++y)
      for (int x = 0; x < gfx::font_width; ++x) {
        const Point p{corner.column + static_cast<int>(i) * gfx::font_width + x, corner.row + y};
        // The high bit is the leftmost pixel: x 0 tests 0x80 and x 7 tests 0x01. Clear bits are
        // drawn in the background colour, so the text covers what was there.
        const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80U >> x)) != 0;
        if (clip_.contains(p)) display_.put_pixel(p.column, p.row, set ? foreground : background);
      }
  }
}

void Canvas::outline(Region r, Ega colour) {
  if (display_.pixels() == nullptr) return;
  const Size cell = display_.cell_size();
  // The region is scaled before it is moved, because the origin is already in display units.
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
  // The new clip lies within this one, so nested parts cannot draw outside their parents, while
  // the width passed on is the unclipped one.
  return Canvas(display_, {screen.left, screen.top}, screen.clipped(clip_), relative.width());
}

}  // namespace ui
