/*
 * Converts a display's cells into a picture and into UTF-8 text. Both walk the grid row by row
 * from the left, reading through Display::cell(), and neither changes the display. text_cell_of()
 * is the one place where a cell becomes what the font drawing takes, so the live screen and a
 * saved picture agree on glyph, colours and underline.
 */
#include "platform/ui/screen_picture.h"

#include <vector>

#include "platform/ui/display.h"

namespace ui {
namespace {

// The lead byte tells the length and each following byte carries six bits: U+2588 becomes E2 96
// 88.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

gfx::TextCell text_cell_of(const Cell& cell) {
  return {cell.glyph, static_cast<uint8_t>(cell.colour.foreground), static_cast<uint8_t>(cell.colour.background),
          cell.underline};
}

gfx::IndexedImage cell_picture(const Display& display) {
  std::vector<gfx::TextCell> cells;
  cells.reserve(static_cast<std::size_t>(display.columns() * display.rows()));
  for (int row = 0; row < display.rows(); ++row)
    for (int column = 0; column < display.columns(); ++column) cells.push_back(text_cell_of(display.cell({column, row})));
  gfx::IndexedImage image(display.columns() * gfx::cell_width, display.rows() * gfx::cell_height);
  // The list is flat, so the column count tells the drawing where each row ends.
  gfx::draw_text_grid(image, cells, display.columns());
  return image;
}

std::string cell_text(const Display& display) {
  std::string text;
  for (int row = 0; row < display.rows(); ++row) {
    for (int column = 0; column < display.columns(); ++column) {
      const char32_t glyph = display.cell({column, row}).glyph;
      // Codes below 32 become blanks; a glyph of 10 would otherwise break the line and shift the
      // rows after it.
      append_utf8(text, glyph < 32 ? U' ' : glyph);
    }
    text += '\n';
  }
  return text;
}

}  // namespace ui
