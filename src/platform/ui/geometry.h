#pragma once
// Cell positions and rectangles; right and bottom are inclusive, as windows give them.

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

}  // namespace ui
