/*
 * Keeps the character grid and sends the rows that changed. A write is reduced from display units
 * to a grid cell and marks its row damaged only if the cell, or the part of it that shows, differs
 * from what is held; flush then passes those rows to send_row and finishes with present. Pixel
 * displays keep a second array beside the grid for cells that show in part.
 */
#include "platform/ui/display.h"

#include "platform/ui/screen_picture.h"

namespace ui {

Display::Display(int columns, int rows, bool text_mode)
    : columns_(columns),
      rows_(rows),
      text_mode_(text_mode),
      cell_{},
      cells_(static_cast<std::size_t>(columns * rows)),
      damaged_rows_(static_cast<std::size_t>(rows), true) {}

Display::Display(int columns, int rows, Size cell) : Display(columns, rows, false) {
  cell_ = cell;
  parts_.resize(cells_.size());
}

Region Display::units_of(Region given, Units units) const {
  if (units == Units::cells) return scaled(given, cell_);
  if (units == Units::display || !text_mode_) return given;
  const int w = gfx::PixelSurface::width, h = gfx::PixelSurface::height;
  // Multiplying first matters in whole numbers: on a surface 640 wide with 80 columns, pixel 100
  // gives 8000 / 640 = 12, while dividing first would give 0.
  return {given.left * columns_ / w, given.top * rows_ / h, given.right * columns_ / w, given.bottom * rows_ / h};
}

void Display::set_cursor(std::optional<Point> at) {
  if (at) at = Point{at->column / cell_.width, at->row / cell_.height};
  cursor_ = at;
}

void Display::write_cell(Point at, Cell cell) { write_cell(at, cell, screen()); }

void Display::write_cell(Point at, Cell cell, Region shown) {
  // Tested before the division, which rounds towards zero and would put -3 in cell 0.
  if (at.column < 0 || at.row < 0) return;
  at = {at.column / cell_.width, at.row / cell_.height};
  if (at.column >= columns_ || at.row >= rows_) return;
  const Region whole = scaled(Region::at(at.column, at.row, 1, 1), cell_);
  shown = shown.clipped(whole);
  // A cell that shows nothing draws over no pixel.
  if (!shown.empty()) cell_written(at);
  const auto index = static_cast<std::size_t>(at.row * columns_ + at.column);
  Cell& target = cells_[index];
  bool changed = target != cell;
  if (!parts_.empty()) {
    std::optional<PartCell> part;
    if (shown != whole) {
      const std::optional<PartCell>& before = parts_[index];
      // A window drawing over its own cell keeps what lies beneath the window.
      const bool own = before && !shown.empty() && shown.clipped(before->shown) == shown;
      // Read before the grid is overwritten below: unless the write lies within the part already
      // showing, the cell held until now becomes the one beneath.
      part = PartCell{shown, own ? before->beneath : target};
    }
    // The same character showing in a different part of its cell also counts as a change.
    changed = changed || parts_[index] != part;
    parts_[index] = part;
  }
  if (!changed) return;
  target = cell;
  damaged_rows_[static_cast<std::size_t>(at.row)] = true;
}

void Display::fill(Region region, Cell cell) {
  for (int row = region.top; row <= region.bottom; row += cell_.height)
    for (int column = region.left; column <= region.right; column += cell_.width) write_cell({column, row}, cell);
}

const PartCell* Display::part(Point at) const {
  if (parts_.empty() || at.column < 0 || at.row < 0 || at.column >= columns_ || at.row >= rows_) return nullptr;
  const std::optional<PartCell>& part = parts_[static_cast<std::size_t>(at.row * columns_ + at.column)];
  return part ? &*part : nullptr;
}

const Cell& Display::cell(Point at) const {
  // Static, so the reference returned stays valid after the call.
  static const Cell outside{};
  if (at.column < 0 || at.row < 0 || at.column >= columns_ || at.row >= rows_) return outside;
  return cells_[static_cast<std::size_t>(at.row * columns_ + at.column)];
}

void Display::flush() {
  for (int row = 0; row < rows_; ++row) {
    auto index = static_cast<std::size_t>(row);
    if (!damaged_rows_[index] && !everything_) continue;
    send_row(row, &cells_[index * static_cast<std::size_t>(columns_)], columns_);
    damaged_rows_[index] = false;
  }
  // Called even when no row was sent, since moving the cursor damages no row.
  present(cursor_, everything_);
  everything_ = false;
}

void Display::put_pixel(int x, int y, uint8_t colour) {
  if (gfx::PixelSurface* surface = pixels()) surface->put_pixel(x, y, colour);
}

gfx::IndexedImage Display::picture() const { return cell_picture(*this); }

gfx::Palette Display::picture_palette() const { return gfx::to_8_bit(gfx::ega_palette); }

void Display::invalidate() { everything_ = true; }

}  // namespace ui
