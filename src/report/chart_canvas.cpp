/*
 * Collects shapes and texts into one picture that is drawn later. A text goes in only if its ink
 * box lies within the picture and keeps clear of the texts placed so far, so callers place the
 * texts that matter most first.
 */
#include "report/chart_canvas.h"

#include <algorithm>

namespace report {

ChartCanvas::ChartCanvas(int width, int height) {
  picture_.width = width;
  picture_.height = height;
}

bool ChartCanvas::text(const std::string& text, const Font& font, const Colour& colour, double x, double y,
                       Align align) {
  if (text.empty()) return false;
  const double width = meter_.width(text, font);
  // The stored text starts at its left end whatever the alignment: 40 pixels centred on x 100
  // start at 80.
  const double start = align == Align::left ? x : align == Align::centre ? x - width / 2.0 : x - width;
  const Box box = meter_.box(text, font, start, y);
  if (box.left < 0.0 || box.top < 0.0 || box.right() > picture_.width || box.bottom() > picture_.height) return false;
  // A little room around each text keeps neighbours legible.
  const Box padded{box.left - 2.0, box.top - 1.0, box.width + 4.0, box.height + 2.0};
  // Only the new box is padded, so the gap asked for is 2 pixels sideways or 1 up and down, not
  // double that.
  if (std::any_of(taken_.begin(), taken_.end(), [&padded](const Box& other) { return other.overlaps(padded); })) {
    return false;
  }
  taken_.push_back(box);
  picture_.texts.push_back({text, start, y, font, colour});
  return true;
}

void ChartCanvas::rectangle(const Box& box, const Colour& colour) {
  picture_.shapes.push_back({Shape::Kind::rectangle, box, colour, 0.0});
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, const Colour& colour, double width, bool dashed) {
  // The box holds the signed run between the points: a level line has height 0, an upright one
  // width 0.
  picture_.shapes.push_back(
      {dashed ? Shape::Kind::dashed_line : Shape::Kind::line, {x1, y1, x2 - x1, y2 - y1}, colour, width});
}

}  // namespace report
