/*
 * Draws each 8 x 19 cell by choosing, for every pixel row, a row of the 8 x 8 glyph or a blank
 * one, then painting its bits in foreground and background. Clipping is left to the image's set.
 */
#include "platform/gfx/text_grid.h"

namespace gfx {
namespace {

// How the rows above and below the font's 8 are drawn.
enum class Margin { blank, extend, tile };

// Shading repeats its pattern through the margins, while frame pieces and the full block stretch
// their edge rows.
Margin margin_of(char32_t character) {
  if (character == U'▒') return Margin::tile;
  if ((character >= U'─' && character <= U'╿') || character == U'█') return Margin::extend;
  return Margin::blank;
}

// The font row for a pixel row of the cell, or none for a blank one.
int font_row_for(int cell_row, Margin margin) {
  // With glyph_top at 5, cell rows 0 to 18 become -5 to 13.
  const int row = cell_row - glyph_top;
  if (row >= 0 && row < font_height) return row;
  switch (margin) {
    case Margin::extend: return row < 0 ? 0 : font_height - 1;
    // The remainder of a negative number is negative, hence the added 8: -5 becomes 3.
    case Margin::tile: return (row % font_height + font_height) % font_height;
    case Margin::blank: break;
  }
  return -1;
}

}  // namespace

void draw_text_cell(IndexedImage& image, int column, int row, const TextCell& cell) {
  const GlyphRows& glyph = font8x8_glyph(cell.character);
  const Margin margin = margin_of(cell.character);
  const int left = column * cell_width;
  const int top = row * cell_height;
  for (int y = 0; y < cell_height; ++y) {
    const int font_row = font_row_for(y, margin);
    uint8_t bits = font_row < 0 ? 0 : glyph[static_cast<std::size_t>(font_row)];
    if (cell.underline && y == underline_row) bits = 0xFF;
    for (int x = 0; x < cell_width; ++x) {
      image.set(left + x, top + y, (bits & 0x80U >> x) != 0 ? cell.foreground : cell.background);
    }
  }
}

void draw_text_grid(IndexedImage& image, std::span<const TextCell> cells, int columns) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // With 80 columns, cell 85 lands in column 5 of row 1; columns must not be zero.
    const int index = static_cast<int>(i);
    draw_text_cell(image, index % columns, index / columns, cells[i]);
  }
}

}  // namespace gfx
