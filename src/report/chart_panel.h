#pragma once
// One panel of bars with its own axis: the tests of one type, the stations
// of one test, or two tests' stations side by side.

#include <optional>
#include <string>
#include <vector>

#include "report/chart_canvas.h"

namespace report {

// A line under the axis: the first of its forms, longest first, that fits
// its slot; one that may be shortened takes an ellipsis rather than going.
struct SlotLine {
  SlotLine(std::string text, bool may_shorten = false) : forms{std::move(text)}, shortened(may_shorten) {}
  SlotLine(std::vector<std::string> longest_first) : forms(std::move(longest_first)) {}
  std::vector<std::string> forms;
  bool shortened = false;
};

// One place on the x axis: a test or a station, with a bar for each series.
struct BarSlot {
  std::vector<std::optional<double>> values;  // none: no finite number
  std::vector<SlotLine> lines;                // under the axis, the first one always shown where there is room
  std::string missing;                        // at the foot of a slot without a value
};

struct BarPanel {
  std::string title;
  std::string unit;
  // A second axis on the right: the same scale times this, in that unit (bits/s beside MB/s).
  double second_scale = 0.0;
  std::string second_unit;
  std::vector<Colour> series;
  std::vector<std::string> series_names;  // a key at the right of the title row, where the title does not say which is which
  std::vector<BarSlot> slots;
  std::string first_line_prefix;  // put before the first line where it fits: "Test "
  std::optional<double> median;
  std::string empty_text;
};

// A round step (1, 2 or 5 times a power of ten) giving about five ticks from 0 to top.
double tick_step(double top);
// The room a plot leaves left of it for its tick labels.
inline constexpr double axis_room = 66.0;

// The height a panel with at most this many lines under its axis needs.
double panel_height(std::size_t lines);
void draw_bar_panel(ChartCanvas& canvas, const Box& area, const BarPanel& panel);

namespace palette {
inline constexpr Colour text{0.13, 0.13, 0.13};
inline constexpr Colour muted{0.38, 0.38, 0.38};
inline constexpr Colour grid{0.87, 0.87, 0.87};
inline constexpr Colour nic{0.20, 0.40, 0.80};
inline constexpr Colour io{0.18, 0.60, 0.29};
inline constexpr Colour cpu{0.82, 0.27, 0.23};
inline constexpr Colour other{0.50, 0.50, 0.50};
inline constexpr Colour first{0.20, 0.40, 0.80};
inline constexpr Colour second{0.93, 0.53, 0.13};
// Latency percentiles, light to dark as they go up the tail.
inline constexpr Colour p50{0.55, 0.71, 0.89};
inline constexpr Colour p90{0.25, 0.47, 0.75};
inline constexpr Colour p99{0.09, 0.24, 0.50};
}  // namespace palette

namespace fonts {
inline constexpr Font title{20.0, true};
inline constexpr Font panel{15.0, true};
inline constexpr Font label{13.0, false};
inline constexpr Font small{smallest_text, false};
}  // namespace fonts

}  // namespace report
