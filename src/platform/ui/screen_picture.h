#pragma once
// A display's screen as a picture and as text: what a saved screen holds,
// the same for the terminal and the pixel window.

#include <string>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/text_grid.h"

namespace ui {

class Display;
struct Cell;

gfx::TextCell text_cell_of(const Cell& cell);
// The cell grid drawn with the pixel font, 8 x 19 pixels a cell.
gfx::IndexedImage cell_picture(const Display& display);
// One line a row, in UTF-8, as a terminal shows it.
std::string cell_text(const Display& display);

}  // namespace ui
