#pragma once
// Builds a chart picture: shapes as given, and texts only where they overlap
// no text placed before, so that what is placed first wins its room.

#include <string>
#include <vector>

#include "report/chart_picture.h"
#include "report/chart_text.h"

namespace report {

enum class Align { left, centre, right };

class ChartCanvas {
 public:
  ChartCanvas(int width, int height);
  // The text with its start, centre or end at x on the baseline y; false
  // when it would overlap a text already placed, or leave the picture.
  bool text(const std::string& text, const Font& font, const Colour& colour, double x, double y,
            Align align = Align::left);
  void rectangle(const Box& box, const Colour& colour);
  void line(double x1, double y1, double x2, double y2, const Colour& colour, double width = 1.0, bool dashed = false);
  TextMeter& meter() { return meter_; }
  int width() const { return picture_.width; }
  ChartPicture take() { return std::move(picture_); }

 private:
  ChartPicture picture_;
  TextMeter meter_;
  std::vector<Box> taken_;
};

}  // namespace report
