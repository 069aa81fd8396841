#pragma once
// The pixel display's picture: the cell grid drawn in the font, and pixels
// drawn over it (icons). Whichever of a pixel and the cell it lies in was
// written last shows, so a window drawn over an icon hides it, and an icon
// drawn again after its window's cells shows, every time the screen is drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/pixel_surface.h"
#include "platform/ui/display.h"

namespace sdl {

class ScreenComposer {
 public:
  ScreenComposer(int columns, int rows);

  void cell_written(ui::Point cell);
  void put_pixel(int x, int y, uint8_t colour);
  // A row of cells in the font; the last one also fills the lines below it.
  void draw_row(int row, const ui::Cell* cells, int count);
  // The text cursor is a bar in the foreground colour under its cell.
  void compose(gfx::PixelSurface& surface, std::optional<ui::Point> cursor, const ui::Display& cells) const;

 private:
  std::size_t pixel_index(int x, int y) const;

  int columns_;
  int rows_;
  gfx::IndexedImage cell_pixels_;
  uint64_t writes_ = 0;
  std::vector<uint64_t> cell_written_at_;
  std::vector<uint64_t> pixel_written_at_;
  std::vector<uint8_t> drawn_pixels_;
};

}  // namespace sdl
