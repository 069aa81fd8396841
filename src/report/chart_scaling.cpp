/*
 * Draws one sweep as a line of totals against the number of stations, beside the dashed ideal that
 * grows in proportion from the first point, and an upright line at the saturation point if there
 * is one. The points must come in rising order of stations, because the last one sets the width of
 * the x axis. Lines that a value must not cover go through one recorder, and the values are placed
 * last, when all of those lines are known. A value without a clear place is left out.
 */
#include "report/chart_scaling.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "report/chart_panel.h"
#include "report/number_text.h"

namespace report {
namespace {

constexpr double title_baseline = 17.0;
constexpr double unit_baseline = 38.0;
constexpr double plot_offset = 50.0;  // from the panel's top
constexpr double plot_height = 190.0;
constexpr double below_axis = 56.0;   // the stations' numbers and the axis's name
// Room right of the plot into which the value of a point near the edge may reach.
constexpr double right_room = 24.0;
// The side of the square drawn at each point.
constexpr double marker = 7.0;

struct KeyEntry {
  std::string name;
  Colour colour;
  bool dashed;
};

// Draws lines and remembers them, so that a text can be placed clear of them.
class Lines {
 public:
  explicit Lines(ChartCanvas& canvas) : canvas_(canvas) {}
  // Both the canvas and this list get the line, with the same width, so the crossing test sees
  // what is drawn.
  void draw(double x1, double y1, double x2, double y2, const Colour& colour, double width, bool dashed) {
    canvas_.line(x1, y1, x2, y2, colour, width, dashed);
    drawn_.push_back({dashed ? Shape::Kind::dashed_line : Shape::Kind::line, {x1, y1, x2 - x1, y2 - y1}, colour, width});
  }
  bool any_through(const Box& box) const {
    return std::any_of(drawn_.begin(), drawn_.end(), [&box](const Shape& line) { return crosses(line, box); });
  }

 private:
  ChartCanvas& canvas_;
  std::vector<Shape> drawn_;
};

// The title on the left of its row, a key of the lines on the right.
void draw_heading(ChartCanvas& canvas, const Box& area, const ScalingPanel& panel) {
  std::vector<KeyEntry> keys = {{"total", panel.colour, false}, {"ideal", palette::muted, true}};
  if (panel.saturation) keys.push_back({"saturation", palette::second, true});
  constexpr double sample = 22.0, gap = 14.0;
  double width = 0.0;
  for (const KeyEntry& key : keys) width += sample + 5.0 + canvas.meter().width(key.name, fonts::label) + gap;
  const double baseline = area.top + title_baseline;
  canvas.text(canvas.meter().fitted(panel.title, fonts::panel, area.width - width - 10.0), fonts::panel, palette::text,
              area.left, baseline);
  // The width includes a gap after the last name; adding it back ends the key at the panel's right
  // edge.
  double left = area.right() - width + gap;
  for (const KeyEntry& key : keys) {
    canvas.line(left, baseline - 4.0, left + sample, baseline - 4.0, key.colour, key.dashed ? 1.5 : 2.0, key.dashed);
    canvas.text(key.name, fonts::label, palette::text, left + sample + 5.0, baseline);
    left += sample + 5.0 + canvas.meter().width(key.name, fonts::label) + gap;
  }
}

// A text at the first of its places that is inside the plot, crosses no line and overlaps no text.
void place_clear(ChartCanvas& canvas, const Lines& lines, const Box& plot, const std::string& text, double x, double y) {
  const double width = canvas.meter().width(text, fonts::small);
  // Above, below, left and right of the marker, then at its corners.
  const std::array<std::pair<double, double>, 8> starts = {{{x - width / 2.0, y - 9.0},
                                                            {x - width / 2.0, y + 20.0},
                                                            {x - width - 9.0, y + 4.0},
                                                            {x + 9.0, y + 4.0},
                                                            {x - width - 6.0, y - 8.0},
                                                            {x + 6.0, y - 8.0},
                                                            {x - width - 6.0, y + 18.0},
                                                            {x + 6.0, y + 18.0}}};
  for (const auto& [start, baseline] : starts) {
    const Box box = canvas.meter().box(text, fonts::small, start, baseline);
    const Box padded{box.left - 2.0, box.top - 2.0, box.width + 4.0, box.height + 4.0};
    // The text may run past the plot on the right, but not over the axes on the left and at the
    // bottom, nor above the top.
    const bool inside = box.left >= plot.left && box.right() <= plot.right() + right_room && box.top >= plot.top &&
                        box.bottom() <= plot.bottom();
    // Placing the text must stay the last test: it adds the text to the picture at once and
    // reserves its room. When all eight places fail, the point keeps its marker without a number.
    if (inside && !lines.any_through(padded) && canvas.text(text, fonts::small, palette::text, start, baseline)) return;
  }
}

// Where the numbers of stations go on the axis: at each count of the sweep
// where they have room, else at round steps.
std::vector<double> station_ticks(ChartCanvas& canvas, const ScalingPanel& panel, double x_top, double pixels) {
  std::vector<double> counts;
  // Starting from the full width lets a sweep with a single point show its own count.
  double closest = pixels;
  for (std::size_t i = 0; i < panel.points.size(); ++i) {
    counts.push_back(panel.points[i].stations);
    // The gap in pixels between neighbouring counts: 1 and 2 stations on an axis up to 8.32 and
    // 800 pixels wide are about 96 apart. The closest pair decides for the whole axis.
    if (i > 0) closest = std::min(closest, (counts[i] - counts[i - 1]) / x_top * pixels);
  }
  // The last count is the largest, so its number is taken as the widest.
  const double widest = canvas.meter().width(std::to_string(static_cast<long>(counts.back())), fonts::label);
  if (closest >= widest + 12.0) return counts;
  std::vector<double> ticks;
  // Rounded up to at least 1, because the labels are whole numbers and a step of 0.5 would print
  // some of them twice. An axis up to 41.6 gets a step of 10 and shows 10, 20, 30 and 40.
  const double step = std::max(1.0, std::ceil(tick_step(x_top)));
  for (double tick = step; tick <= x_top; tick += step) ticks.push_back(tick);
  return ticks;
}

}  // namespace

// The plot's height is fixed, so each panel needs the same 296 pixels whatever it shows.
double scaling_panel_height() { return plot_offset + plot_height + below_axis; }

void draw_scaling_panel(ChartCanvas& canvas, const Box& area, const ScalingPanel& panel) {
  draw_heading(canvas, area, panel);
  const Box plot{area.left + axis_room, area.top + plot_offset, area.width - axis_room - right_room, plot_height};
  canvas.text(panel.unit, fonts::small, palette::muted, plot.left - 7.0, area.top + unit_baseline, Align::right);
  Lines lines(canvas);
  if (panel.points.empty()) {
    canvas.text("No test of this sweep has a total", fonts::label, palette::muted, plot.left + plot.width / 2.0,
                plot.top + plot.height / 2.0, Align::centre);
    // The code below reads the first and the last point, so it needs at least one.
    return;
  }
  double highest = 0.0;
  for (const ScalingPanel::Point& point : panel.points) highest = std::max(highest, point.total);
  // Headroom of 15 percent leaves space for the values above the markers: a highest total of 100
  // gives a step of 50 and a top of 150. If all totals are zero, the axis is still one step high.
  const double y_step = tick_step(highest > 0.0 ? highest * 1.15 : 1.0);
  const double y_top = std::max(std::ceil(highest * 1.15 / y_step), 1.0) * y_step;
  // A little room beyond the most stations, for its marker and value.
  const double x_top = panel.points.back().stations * 1.04;
  const auto x_of = [&](double stations) { return plot.left + stations / x_top * plot.width; };
  const auto y_of = [&](double total) { return plot.bottom() - std::clamp(total / y_top, 0.0, 1.0) * plot.height; };

  for (int i = 0; i * y_step <= y_top * 1.000001; ++i) {
    const double y = y_of(i * y_step);
    // Grid lines go straight to the canvas and not through the recorder, so a value may sit on
    // one. Otherwise they would rule out many of the places around a point.
    if (i > 0) canvas.line(plot.left, y, plot.right(), y, palette::grid);
    lines.draw(plot.left - 4.0, y, plot.left, y, palette::text, 1.0, false);
    canvas.text(si_value(i * y_step), fonts::small, palette::text, plot.left - 7.0, y + 4.0, Align::right);
  }
  lines.draw(plot.left, plot.top, plot.left, plot.bottom(), palette::text, 1.0, false);
  lines.draw(plot.left, plot.bottom(), plot.right(), plot.bottom(), palette::text, 1.0, false);
  for (const double tick : station_ticks(canvas, panel, x_top, plot.width)) {
    lines.draw(x_of(tick), plot.bottom(), x_of(tick), plot.bottom() + 4.0, palette::text, 1.0, false);
    canvas.text(std::to_string(static_cast<long>(tick)), fonts::label, palette::text, x_of(tick), plot.bottom() + 19.0,
                Align::centre);
  }
  canvas.text("stations", fonts::small, palette::muted, plot.left + plot.width / 2.0, plot.bottom() + 38.0, Align::centre);

  // Proportional to the stations through the first point, up to the plot's edge.
  const ScalingPanel::Point& first = panel.points.front();
  // A first total of zero has no slope to follow, and the division by the slope below would fail.
  if (first.total > 0.0) {
    const double slope = first.total / first.stations;
    // The line stops where it reaches the top of the plot. With 50 at 2 stations the slope is 25,
    // so under a top of 150 it ends at 6 stations. Drawn on to x_top, its end would be clamped to
    // the top edge and the line would run too flat.
    const double x_end = std::min(x_top, y_top / slope);
    lines.draw(x_of(0.0), y_of(0.0), x_of(x_end), y_of(slope * x_end), palette::muted, 1.5, true);
  }
  if (panel.saturation) {
    // saturation is an index into the points, not a number of stations.
    const double x = x_of(panel.points[*panel.saturation].stations);
    lines.draw(x, plot.bottom(), x, plot.top, palette::second, 1.5, true);
    const std::string label = "saturation: " + std::to_string(static_cast<long>(panel.points[*panel.saturation].stations)) +
                              " stations";
    // Centred over the line first, then to its right, then to its left, so that a label near the
    // picture's edge still finds room. If none fits, the line stands without its label.
    for (const Align align : {Align::centre, Align::left, Align::right}) {
      const double at = align == Align::left ? x + 4.0 : align == Align::right ? x - 4.0 : x;
      if (canvas.text(label, fonts::small, palette::second, at, plot.top - 5.0, align)) break;
    }
  }
  // Starts at the second point, so a sweep with one point shows only its marker.
  for (std::size_t i = 1; i < panel.points.size(); ++i) {
    const ScalingPanel::Point& a = panel.points[i - 1];
    const ScalingPanel::Point& b = panel.points[i];
    lines.draw(x_of(a.stations), y_of(a.total), x_of(b.stations), y_of(b.total), panel.colour, 2.0, false);
  }
  // Markers come after all the segments, so that they lie on top of the lines that meet there.
  for (const ScalingPanel::Point& point : panel.points) {
    const double x = x_of(point.stations), y = y_of(point.total);
    canvas.rectangle({x - marker / 2.0, y - marker / 2.0, marker, marker}, panel.colour);
  }
  // A loop of its own, as a value must be clear of all the lines and not just those of the points
  // before it. Where two values compete for a place, the one with fewer stations gets it.
  for (const ScalingPanel::Point& point : panel.points) {
    place_clear(canvas, lines, plot, si_value(point.total), x_of(point.stations), y_of(point.total));
  }
}

}  // namespace report
