/*
 * Prepares and draws the timeline chart of one test. timeline_panel turns the series into a
 * TimelinePanel whose rates are already in the shown unit, and draw_timeline_panel paints it into
 * an area that should be timeline_panel_height high. Drawing goes from back to front: stalls, grid
 * and ticks, band, line, axes, then the time labels and findings. A panel needs at least one
 * second, which timeline_panel ensures by returning none otherwise.
 */
#include "report/timeline_panel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "report/chart_panel.h"
#include "report/number_text.h"
#include "screen/progress_line.h"

namespace report {
namespace {

// The two baselines and plot_top count from the top of the area. plot_top, plot_height and
// below_plot add up to the panel's height, 50 + 190 + 44 = 284.
constexpr double title_baseline = 17.0;
constexpr double unit_baseline = 38.0;
constexpr double plot_top = 50.0;
constexpr double plot_height = 190.0;
constexpr double below_plot = 44.0;  // the time labels and the findings
constexpr double swatch = 11.0;

// A step of time for about eight labels: 1, 2, 5, 10, 15 or 30 s, 1, 2, 5, 10, 15 or 30 min, then hours.
int64_t time_step(int64_t span) {
  for (const int64_t step : {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400, 28800, 86400}) {
    // The division drops the remainder, so a span just short of nine steps still passes: 89 s
    // gives 89 / 10 = 8 and steps of 10 s.
    if (span / step <= 8) return step;
  }
  // Longer spans get whole days: 1,000,000 s gives 125,000 / 86,400 = 1, plus 1, so steps of two
  // days.
  return (span / 8 / 86400 + 1) * 86400;
}

// The seconds drawn into columns no narrower than a pixel: each column
// shows the mean of what all moved and the extremes of the band.
struct Column {
  double from_s = 0.0, to_s = 0.0;
  double all = 0.0;
  std::optional<double> slowest, fastest;
};

// Puts each second into the column its middle falls in and merges neighbours that share one: 3600
// seconds on a width of 900 make columns of four. The seconds must be in order of time, as only
// the latest column is compared, and last must be greater than first.
std::vector<Column> columns_of(const TimelinePanel& panel, double width, double first, double last) {
  const auto count = static_cast<std::size_t>(std::max(width, 1.0));
  std::vector<Column> columns;
  std::vector<std::size_t> in_column;
  std::size_t current = count;
  for (const TimelineSecond& second : panel.seconds) {
    const double middle = (static_cast<double>(second.place.second) + static_cast<double>(second.place.end())) / 2.0;
    const auto at = std::min(count - 1, static_cast<std::size_t>((middle - first) / (last - first) * static_cast<double>(count)));
    // When there are no more seconds than columns, each second keeps a column of its own, even if
    // two middles fall on the same place.
    if (columns.empty() || at != current || panel.seconds.size() <= count) {
      columns.push_back({static_cast<double>(second.place.second), static_cast<double>(second.place.end()), 0.0, {}, {}});
      in_column.push_back(0);
      current = at;
    }
    Column& column = columns.back();
    column.to_s = static_cast<double>(second.place.end());
    column.all += second.all_per_s;
    ++in_column.back();
    // value_or starts the extreme from the second's own value, so a column stays without one only
    // if none of its seconds has any.
    if (second.slowest_per_s) column.slowest = std::min(column.slowest.value_or(*second.slowest_per_s), *second.slowest_per_s);
    if (second.fastest_per_s) column.fastest = std::max(column.fastest.value_or(*second.fastest_per_s), *second.fastest_per_s);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i].all /= static_cast<double>(in_column[i]);
  return columns;
}

// Works from the right edge leftwards, hence the reversed loop, which leaves the first key
// leftmost.
void draw_key(ChartCanvas& canvas, const Box& area) {
  const double baseline = area.top + title_baseline;
  const std::array<std::pair<const char*, Colour>, 2> keys = {{{"all stations", palette::all_stations},
                                                               {"slowest to fastest station", palette::band}}};
  double right = area.right();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const double width = canvas.meter().width(it->first, fonts::label);
    canvas.text(it->first, fonts::label, palette::text, right - width, baseline);
    canvas.rectangle({right - width - swatch - 5.0, baseline - swatch, swatch, swatch}, it->second);
    right -= width + swatch + 19.0;
  }
}

// The width draw_key takes up, which the title must leave free. The texts, font and spacing here
// have to match those in draw_key.
double key_room(ChartCanvas& canvas) {
  return canvas.meter().width("all stations", fonts::label) +
         canvas.meter().width("slowest to fastest station", fonts::label) + 2 * (swatch + 19.0);
}

}  // namespace

std::optional<TimelinePanel> timeline_panel(int number, TestKind kind, const SectionSeries& series,
                                            const ByteUnit& unit) {
  const bool tasks = kind == TestKind::cpu;
  Timeline timeline = timeline_of(series, tasks);
  if (timeline.seconds.empty()) return std::nullopt;
  TimelinePanel panel;
  panel.unit = tasks ? "tasks/s" : std::string(unit.name);
  panel.stations = timeline.stations.size();
  panel.title = "Timeline of test " + std::to_string(number) + ": " + panel.unit + " of all " +
                std::to_string(panel.stations) + " station" + (panel.stations == 1 ? "" : "s") + " per second";
  // Brings rates from bytes to the unit, 250,000,000 bytes per second to 250 MB/s; tasks are shown
  // as they are.
  const double scale = tasks ? 1.0 : 1.0 / unit.bytes;
  for (TimelineSecond& second : timeline.seconds) {
    second.all_per_s *= scale;
    if (second.slowest_per_s) *second.slowest_per_s *= scale;
    if (second.fastest_per_s) *second.fastest_per_s *= scale;
  }
  panel.seconds = std::move(timeline.seconds);
  // seconds has been moved out by now, so findings_text must not need it; stalls is moved only
  // after this call.
  panel.findings = findings_text(timeline);
  if (panel.findings.empty()) panel.findings = "No stall, and no station below half the others' median for " +
                                                std::to_string(below_others_seconds) + " s or more";
  panel.stalls = std::move(timeline.stalls);
  return panel;
}

double timeline_panel_height() { return plot_top + plot_height + below_plot; }

void draw_timeline_panel(ChartCanvas& canvas, const Box& area, const TimelinePanel& panel) {
  canvas.text(canvas.meter().fitted(panel.title, fonts::panel, area.width - key_room(canvas) - 10.0), fonts::panel,
              palette::text, area.left, area.top + title_baseline);
  draw_key(canvas, area);
  const Box plot{area.left + axis_room, area.top + plot_top, area.width - 2 * axis_room, plot_height};
  canvas.text(panel.unit, fonts::small, palette::muted, plot.left - 7.0, area.top + unit_baseline, Align::right);
  canvas.text(panel.unit + " per station", fonts::small, palette::muted, area.right(), area.top + unit_baseline,
              Align::right);
  const auto first = static_cast<double>(panel.seconds.front().place.second);
  const auto last = static_cast<double>(panel.seconds.back().place.end());
  const auto x_of = [&](double s) { return plot.left + (s - first) / (last - first) * plot.width; };
  double highest = 0.0;
  for (const TimelineSecond& second : panel.seconds) {
    // The band is drawn at a station's rate times the number of stations, so it can rise above the
    // line: with 4 stations moving 400 in all and the fastest 150, the axis must reach 600.
    highest = std::max({highest, second.all_per_s, second.fastest_per_s.value_or(0.0) * static_cast<double>(panel.stations)});
  }
  const double step = tick_step(highest > 0.0 ? highest * 1.1 : 1.0);
  // Rounds up to a whole number of steps, with a tenth to spare: 600 becomes 660, and with steps
  // of 100 the top is 700. At least one step is kept, so y_of never divides by 0 when nothing
  // moved.
  const double top = std::max(std::ceil(highest * 1.1 / step), 1.0) * step;
  const auto y_of = [&](double value) { return plot.bottom() - std::clamp(value / top, 0.0, 1.0) * plot.height; };
  const double per_station = 1.0 / static_cast<double>(std::max<std::size_t>(panel.stations, 1));

  for (const TimelineRun& stall : panel.stalls) {
    const double left = x_of(static_cast<double>(stall.from_s));
    canvas.rectangle({left, plot.top, std::max(x_of(static_cast<double>(stall.from_s + stall.seconds)) - left, 1.0), plot.height},
                     palette::stall);
  }
  // The small allowance keeps the topmost tick when i * step comes out a rounding error above top.
  for (int i = 0; i * step <= top * 1.000001; ++i) {
    const double tick = i * step;
    const double y = y_of(tick);
    if (i > 0) canvas.line(plot.left, y, plot.right(), y, palette::grid);
    canvas.line(plot.left - 4.0, y, plot.left, y, palette::text);
    canvas.text(si_value(tick), fonts::small, palette::text, plot.left - 7.0, y + 4.0, Align::right);
    canvas.line(plot.right(), y, plot.right() + 4.0, y, palette::text);
    // The same height read per station: 400 on the left is 100 on the right with 4 stations.
    canvas.text(si_value(tick * per_station), fonts::small, palette::text, plot.right() + 7.0, y + 4.0);
  }
  const std::vector<Column> columns = columns_of(panel, plot.width, first, last);
  for (const Column& column : columns) {
    // A column without both extremes leaves a gap in the band, while the line goes on through it.
    if (!column.slowest || !column.fastest) continue;
    const double left = x_of(column.from_s), high = y_of(*column.fastest * static_cast<double>(panel.stations));
    const double low = y_of(*column.slowest * static_cast<double>(panel.stations));
    canvas.rectangle({left, high, std::max(x_of(column.to_s) - left, 1.0), std::max(low - high, 1.0)}, palette::band);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double x = x_of((columns[i].from_s + columns[i].to_s) / 2.0), y = y_of(columns[i].all);
    // Each segment joins the middles of two columns, so the first has nothing to start from.
    if (i == 0) continue;
    const Column& before = columns[i - 1];
    canvas.line(x_of((before.from_s + before.to_s) / 2.0), y_of(before.all), x, y, palette::all_stations, 2.0);
  }
  // A lone column gives no segment, so its value is drawn as a flat line over its length.
  if (columns.size() == 1) {
    const double y = y_of(columns[0].all);
    canvas.line(x_of(columns[0].from_s), y, x_of(columns[0].to_s), y, palette::all_stations, 2.0);
  }
  canvas.line(plot.left, plot.top, plot.left, plot.bottom(), palette::text);
  canvas.line(plot.right(), plot.top, plot.right(), plot.bottom(), palette::text);
  canvas.line(plot.left, plot.bottom(), plot.right(), plot.bottom(), palette::text);
  const int64_t span = static_cast<int64_t>(last - first);
  const int64_t time = time_step(std::max<int64_t>(span, 1));
  // Starts at the first multiple of the step within the span, so labels fall on round times: from
  // 125 s with steps of 60 s, 184 / 60 * 60 gives 180.
  for (int64_t t = (static_cast<int64_t>(first) + time - 1) / time * time; static_cast<double>(t) <= last; t += time) {
    const double x = x_of(static_cast<double>(t));
    canvas.line(x, plot.bottom(), x, plot.bottom() + 4.0, palette::text);
    canvas.text(clock_time(t), fonts::small, palette::text, x, plot.bottom() + 17.0, Align::centre);
  }
  canvas.text(canvas.meter().fitted(panel.findings, fonts::label, area.width), fonts::label, palette::text, area.left,
              plot.bottom() + 37.0);
}

}  // namespace report
