/*
 * Merges two layers of palette indices, the cell grid rendered in the font and single pixels drawn
 * over it, into one surface. One counter stamps the writes to both layers, and compose() compares
 * the stamps pixel by pixel. cell_written() records the order but renders no glyph, so draw_row()
 * must run for a changed row before compose() can show it.
 */
#include "platform/ui/screen_composer.h"

#include "platform/gfx/text_grid.h"
#include "platform/ui/screen_picture.h"

namespace ui {
namespace {

constexpr int width = gfx::PixelSurface::width;
constexpr int height = gfx::PixelSurface::height;

}  // namespace

ScreenComposer::ScreenComposer(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cell_pixels_(width, height),
      part_pixels_(gfx::cell_width, gfx::cell_height),
      cell_written_at_(static_cast<std::size_t>(columns * rows), 0),
      pixel_written_at_(static_cast<std::size_t>(width * height), 0),
      drawn_pixels_(static_cast<std::size_t>(width * height), 0) {}

std::size_t ScreenComposer::pixel_index(int x, int y) const { return static_cast<std::size_t>(y * width + x); }

void ScreenComposer::cell_written(Point cell) {
  cell_written_at_[static_cast<std::size_t>(cell.row * columns_ + cell.column)] = ++writes_;
}

void ScreenComposer::put_pixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t index = pixel_index(x, y);
  drawn_pixels_[index] = static_cast<uint8_t>(colour & 0x0F);
  pixel_written_at_[index] = ++writes_;
}

void ScreenComposer::draw_row(const Display& cells, int row) {
  for (int column = 0; column < columns_; ++column) {
    const Cell& cell = cells.cell({column, row});
    const PartCell* part = cells.part({column, row});
    // For a cell shown in part, the one beneath goes down in full first; the shown rectangle is
    // then copied over it from the one-cell scratch image.
    gfx::draw_text_cell(cell_pixels_, column, row, text_cell_of(part ? part->beneath : cell));
    if (part == nullptr) continue;
    gfx::draw_text_cell(part_pixels_, 0, 0, text_cell_of(cell));
    // The rectangle is in screen pixels with inclusive edges, so the cell's own corner is
    // subtracted to index the scratch image.
    for (int y = part->shown.top; y <= part->shown.bottom; ++y)
      for (int x = part->shown.left; x <= part->shown.right; ++x)
        cell_pixels_.set(x, y, part_pixels_.at(x - column * gfx::cell_width, y - row * gfx::cell_height));
  }
  if (row != rows_ - 1) return;
  for (int y = rows_ * gfx::cell_height; y < height; ++y)
    for (int x = 0; x < width && x / gfx::cell_width < columns_; ++x)
      cell_pixels_.set(x, y, static_cast<uint8_t>(cells.cell({x / gfx::cell_width, row}).colour.background));
}

void ScreenComposer::compose(gfx::PixelSurface& surface, std::optional<Point> cursor,
                             const Display& cells) const {
  for (int y = 0; y < height; ++y) {
    // Lines below the grid go by the stamps of its last row, whose background fills them.
    const int row = y / gfx::cell_height < rows_ ? y / gfx::cell_height : rows_ - 1;
    for (int x = 0; x < width; ++x) {
      const std::size_t index = pixel_index(x, y);
      const int column = x / gfx::cell_width < columns_ ? x / gfx::cell_width : columns_ - 1;
      const uint64_t cell_time = cell_written_at_[static_cast<std::size_t>(row * columns_ + column)];
      // Both stamps start at 0 and the test is strict, so an untouched pixel shows its cell. A
      // cell stamped 5 under a pixel stamped 7 shows the pixel; the cell written again at 8 covers
      // it.
      surface.put_pixel(x, y, pixel_written_at_[index] > cell_time ? drawn_pixels_[index] : cell_pixels_.at(x, y));
    }
  }
  // The caret goes onto the surface alone, so it leaves no trace in either layer when it moves.
  if (!cursor) return;
  const auto caret = static_cast<uint8_t>(cells.cell(*cursor).colour.foreground);
  const int top = cursor->row * gfx::cell_height + gfx::underline_row;
  for (int y = top; y < top + 2; ++y)
    for (int x = cursor->column * gfx::cell_width; x < (cursor->column + 1) * gfx::cell_width; ++x)
      surface.put_pixel(x, y, caret);
}

}  // namespace ui
