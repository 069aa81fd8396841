#pragma once
// The panel of a sweep: its total against the number of stations, the
// ideal line through its first point, and where more stations stopped paying.

#include <optional>
#include <string>
#include <vector>

#include "report/chart_canvas.h"

namespace report {

struct ScalingPanel {
  std::string title;
  std::string unit;
  Colour colour;
  struct Point {
    double stations = 0.0;
    double total = 0.0;
  };
  std::vector<Point> points;           // fewest stations first
  std::optional<std::size_t> saturation;  // the point after which the total rose by less than 10 %
};

double scaling_panel_height();
void draw_scaling_panel(ChartCanvas& canvas, const Box& area, const ScalingPanel& panel);

}  // namespace report
