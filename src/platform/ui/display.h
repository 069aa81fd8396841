#pragma once
// The one interface every display back end implements. Displays are
// addressed in character cells; a pixel display renders each cell with its
// font and also takes single pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

class Display {
 public:
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool text_mode() const { return text_mode_; }

  // Cells outside the screen are ignored.
  void write_cell(Point at, Cell cell);
  void fill(Region region, Cell cell);
  const Cell& cell(Point at) const;
  // Pixel displays only; text displays have no pixels to set.
  virtual void put_pixel(int, int, Ega) {}
  // Sends what changed since the last flush.
  void flush();
  // The next flush sends the whole screen (after a repaint or a resize).
  void invalidate();
  // Where the text cursor shows; none hides it.
  void set_cursor(std::optional<Point> at) { cursor_ = at; }
  // The input this display reads: the program's one key source.
  virtual InputQueue& input() = 0;

 protected:
  Display(int columns, int rows, bool text_mode);
  virtual void send_row(int row, const Cell* cells, int count) = 0;
  virtual void present(std::optional<Point> cursor, bool everything) = 0;

 private:
  int columns_;
  int rows_;
  bool text_mode_;
  std::vector<Cell> cells_;
  std::vector<bool> damaged_rows_;
  bool everything_ = true;
  std::optional<Point> cursor_;
};

}  // namespace ui
