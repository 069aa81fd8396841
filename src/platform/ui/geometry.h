#pragma once
// Positions and rectangles, in cells or in a display's own units; right and
// bottom are inclusive, as windows give them.

namespace ui {

struct Point {
  int column = 0;
  int row = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Region {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  static Region at(int column, int row, int width, int height) {
    return {column, row, column + width - 1, row + height - 1};
  }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool empty() const { return right < left || bottom < top; }
  bool contains(Point p) const {
    return p.column >= left && p.column <= right && p.row >= top && p.row <= bottom;
  }
  Region moved(int columns, int rows) const {
    return {left + columns, top + rows, right + columns, bottom + rows};
  }
  Region clipped(const Region& other) const {
    return {left > other.left ? left : other.left, top > other.top ? top : other.top,
            right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom};
  }
  friend bool operator==(const Region&, const Region&) = default;
};

// How many display units one character cell takes: 1 x 1 on a text display,
// its pixels on a pixel display.
struct Size {
  int width = 1;
  int height = 1;
  friend bool operator==(const Size&, const Size&) = default;
};

// What a window's region is given in.
enum class Units {
  cells,
  pixels,
  display,  // already in the display's units (windows the toolkit derives from others)
};

// A region of cells as the display units it covers.
inline Region scaled(const Region& cells, Size cell) {
  return {cells.left * cell.width, cells.top * cell.height, (cells.right + 1) * cell.width - 1,
          (cells.bottom + 1) * cell.height - 1};
}

}  // namespace ui
