/*
 * Collects shapes in the order given and places texts first come, first served. A text is
 * measured, checked against the picture's edges and the texts placed so far, and only then added,
 * so callers place the texts that matter most first. Shapes take no part in that check; a caller
 * that wants a text clear of a line asks crosses.
 */
#include "report/chart_canvas.h"

#include <algorithm>
#include <array>
#include <utility>

namespace report {

bool crosses(const Shape& line, const Box& box) {
  const double x = line.box.left, y = line.box.top, dx = line.box.width, dy = line.box.height;
  const double half = line.line_width / 2.0;
  double from = 0.0, to = 1.0;
  const std::array<std::pair<double, double>, 4> edges = {{{-dx, x - (box.left - half)},
                                                          {dx, box.right() + half - x},
                                                          {-dy, y - (box.top - half)},
                                                          {dy, box.bottom() + half - y}}};
  // A negative toward bounds where the line enters the box, a positive one where it leaves. A
  // level line from x 0 to 100, 2 wide, at the height of a box from 20 to 30 gets from 0.19 and to
  // 0.31, so it crosses.
  for (const auto& [toward, room] : edges) {
    if (toward == 0.0) {
      if (room < 0.0) return false;
    } else if (toward < 0.0) {
      from = std::max(from, room / toward);
    } else {
      to = std::min(to, room / toward);
    }
  }
  // Touching at a single point leaves the two equal and does not count.
  return from < to;
}

ChartCanvas::ChartCanvas(int width, int height) {
  picture_.width = width;
  picture_.height = height;
}

bool ChartCanvas::text(const std::string& text, const Font& font, const Colour& colour, double x, double y,
                       Align align) {
  if (text.empty()) return false;
  const double width = meter_.width(text, font);
  const double start = align == Align::left ? x : align == Align::centre ? x - width / 2.0 : x - width;
  const Box box = meter_.box(text, font, start, y);
  if (box.left < 0.0 || box.top < 0.0 || box.right() > picture_.width || box.bottom() > picture_.height) return false;
  // A little room around each text keeps neighbours legible.
  const Box padded{box.left - 2.0, box.top - 1.0, box.width + 4.0, box.height + 2.0};
  if (std::any_of(taken_.begin(), taken_.end(), [&padded](const Box& other) { return other.overlaps(padded); })) {
    return false;
  }
  // The box is kept without its padding, so the gap between neighbours counts once: 2 pixels
  // sideways, 1 above and below.
  taken_.push_back(box);
  picture_.texts.push_back({text, start, y, font, colour});
  return true;
}

void ChartCanvas::rectangle(const Box& box, const Colour& colour) {
  picture_.shapes.push_back({Shape::Kind::rectangle, box, colour, 0.0});
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, const Colour& colour, double width, bool dashed) {
  picture_.shapes.push_back(
      {dashed ? Shape::Kind::dashed_line : Shape::Kind::line, {x1, y1, x2 - x1, y2 - y1}, colour, width});
}

}  // namespace report
