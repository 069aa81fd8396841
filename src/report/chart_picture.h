#pragma once
// A chart as a list of what to draw, in pixels: laid out once, then drawn by
// Cairo on a PNG, SVG or PDF surface, and readable by tests.

#include <string>
#include <vector>

namespace report {

struct Colour {
  double red = 0.0, green = 0.0, blue = 0.0;
};

struct Box {
  double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool overlaps(const Box& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
  }
};

struct Font {
  double size = 13.0;  // in pixels
  bool bold = false;
};

// Text starting at x on the baseline y, valid UTF-8.
struct PlacedText {
  std::string text;
  double x = 0.0, y = 0.0;
  Font font;
  Colour colour;
};

struct Shape {
  enum class Kind { rectangle, line, dashed_line } kind = Kind::rectangle;
  Box box;  // a line runs from its top left to its bottom right
  Colour colour;
  double line_width = 1.0;
};

// Whether a line runs through a box, its width counted: the line's ends
// clipped to the box's edges one after the other (Liang and Barsky), and
// something of it left.
bool crosses(const Shape& line, const Box& box);

struct ChartPicture {
  int width = 0;
  int height = 0;
  std::vector<Shape> shapes;
  std::vector<PlacedText> texts;
};

// The typeface of every text.
inline constexpr const char* chart_typeface = "DejaVu Sans";
// No text is smaller.
inline constexpr double smallest_text = 12.0;

}  // namespace report
