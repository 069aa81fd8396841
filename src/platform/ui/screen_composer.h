#pragma once
// A pixel display's picture: the cell grid drawn in the font, and pixels
// drawn over it (icons). Whichever of a pixel and the cell it lies in was
// written last shows, so a window drawn over an icon hides it, and an icon
// drawn again after its window's cells shows, every time the screen is drawn.
// A cell shown in part shows the cell beneath it around that part.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/pixel_surface.h"
#include "platform/ui/display.h"

namespace ui {

class ScreenComposer {
 public:
  ScreenComposer(int columns, int rows);

  void cell_written(Point cell);
  void put_pixel(int x, int y, uint8_t colour);
  // A row of the display's cells in the font; the last one also fills the lines below it.
  void draw_row(const Display& cells, int row);
  // The text cursor is a bar in the foreground colour under its cell.
  void compose(gfx::PixelSurface& surface, std::optional<Point> cursor, const Display& cells) const;

 private:
  std::size_t pixel_index(int x, int y) const;

  int columns_;
  int rows_;
  gfx::IndexedImage cell_pixels_;
  gfx::IndexedImage part_pixels_;  // one cell, for those shown in part
  uint64_t writes_ = 0;
  std::vector<uint64_t> cell_written_at_;
  std::vector<uint64_t> pixel_written_at_;
  std::vector<uint8_t> drawn_pixels_;
};

}  // namespace ui
