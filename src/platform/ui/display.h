#pragma once
// The one interface every display back end implements. Drawing is addressed
// in the display's own units (cells on a text display, pixels on a pixel
// display); the character grid it keeps is in cells of cell_size() units.
// A pixel display also shows a pixel surface.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/pixel_surface.h"
#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"
#include "platform/ui/input_queue.h"

namespace ui {

// Characters beyond ASCII that windows draw; each back end shows them its own way.
enum Glyph : char32_t {
  glyph_horizontal = 0x2500,
  glyph_vertical = 0x2502,
  glyph_top_left = 0x250c,
  glyph_top_right = 0x2510,
  glyph_bottom_left = 0x2514,
  glyph_bottom_right = 0x2518,
  glyph_tee_left = 0x251c,
  glyph_tee_right = 0x2524,
  glyph_arrow_up = 0x25b2,
  glyph_arrow_down = 0x25bc,
  glyph_thumb = 0x2588,
  glyph_track = 0x2592,
  glyph_radio_on = 0x25cf,
};

struct Cell {
  char32_t glyph = U' ';
  Colour colour;
  bool underline = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell that a window placed in pixels covers in part, at its edges: a
// pixel display shows the cell inside `shown` and, around it, the cell that
// was beneath.
struct PartCell {
  Region shown;
  Cell beneath;
  friend bool operator==(const PartCell&, const PartCell&) = default;
};

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

class Display {
 public:
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The character grid.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool text_mode() const { return text_mode_; }
  Size cell_size() const { return cell_; }
  // The whole screen in display units.
  Region screen() const { return Region::at(0, 0, columns_ * cell_.width, rows_ * cell_.height); }
  // A window's region as given, in display units: cells scale by the cell
  // size; pixels are exact on a pixel display and cover the cells they fall
  // in on a text display.
  Region units_of(Region given, Units units) const;

  // The cell holding the point (display units); outside the screen is ignored.
  void write_cell(Point at, Cell cell);
  // The same, seen on a pixel display only inside `shown` (display units);
  // where nothing of it is seen, it still holds the text of the screen.
  void write_cell(Point at, Cell cell, Region shown);
  void fill(Region region, Cell cell);
  // A cell of the grid, by column and row.
  const Cell& cell(Point at) const;
  // How a cell of a pixel display shows in part, by column and row; none
  // when it shows whole.
  const PartCell* part(Point at) const;
  // The pixels a pixel display shows; none on a text display.
  virtual gfx::PixelSurface* pixels() { return nullptr; }
  // A pixel drawn over the cells written before it (icons); a display that
  // composes cells and pixels itself keeps the order.
  virtual void put_pixel(int x, int y, uint8_t colour);
  // What the screen shows now, as a picture of colour numbers with its
  // 8-bit palette: the cells drawn with the pixel font, on any display.
  virtual gfx::IndexedImage picture() const;
  virtual gfx::Palette picture_palette() const;
  // Sends what changed since the last flush.
  void flush();
  // The next flush sends the whole screen (after a repaint or a resize).
  void invalidate();
  // Where the text cursor shows (display units); none hides it.
  void set_cursor(std::optional<Point> at);
  // The input this display reads: the program's one key source.
  virtual InputQueue& input() = 0;

 protected:
  Display(int columns, int rows, bool text_mode);
  // A pixel display: cells of this many pixels.
  Display(int columns, int rows, Size cell);
  virtual void send_row(int row, const Cell* cells, int count) = 0;
  virtual void present(std::optional<Point> cursor, bool everything) = 0;
  // Every write of a cell that shows, also of one that did not change, by column and row.
  virtual void cell_written(Point) {}

 private:
  int columns_;
  int rows_;
  bool text_mode_;
  Size cell_;
  std::vector<Cell> cells_;
  std::vector<std::optional<PartCell>> parts_;  // pixel displays only
  std::vector<bool> damaged_rows_;
  bool everything_ = true;
  std::optional<Point> cursor_;
};

}  // namespace ui
