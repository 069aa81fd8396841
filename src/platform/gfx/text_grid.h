#pragma once
// A grid of character cells drawn in pixels with the 8 x 8 font, for the
// pixel display and for saving a text screen as a picture.

#include <cstdint>
#include <span>

#include "platform/gfx/font8x8.h"
#include "platform/gfx/indexed_image.h"

namespace gfx {

inline constexpr int cell_width = 8;
// 25 rows of 19 pixels fill 475 of 480: row 19 and the frames around it stay on the screen.
inline constexpr int cell_height = 19;
// The font's 8 rows sit in the middle of the cell; the underline just below them.
inline constexpr int glyph_top = (cell_height - font_height) / 2;
inline constexpr int underline_row = glyph_top + font_height;

struct TextCell {
  char32_t character = U' ';
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool underline = false;
};

// Frame and block glyphs reach the cell's edges so that they join the cells
// above and below; letters keep a blank margin.
void draw_text_cell(IndexedImage& image, int column, int row, const TextCell& cell);
// Cells in rows of `columns`; what falls outside the image is clipped.
void draw_text_grid(IndexedImage& image, std::span<const TextCell> cells, int columns);

}  // namespace gfx
