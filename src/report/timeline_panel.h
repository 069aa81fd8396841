#pragma once
// The chart's timeline of one test: what all stations moved per second (MB/s,
// tasks/s for a CPU test) as a line against the left axis, and a band from
// the slowest station to the fastest against the right one, which counts
// per station (the left axis over the number of stations, so that equal
// shares meet the line); stalls shaded, and the findings named below.

#include <optional>
#include <string>
#include <vector>

#include "report/chart_canvas.h"
#include "report/series_sections.h"
#include "report/timeline.h"
#include "report/units.h"

namespace report {

namespace palette {
inline constexpr Colour band{0.72, 0.82, 0.93};
inline constexpr Colour all_stations{0.09, 0.24, 0.50};
inline constexpr Colour stall{0.98, 0.85, 0.83};
}  // namespace palette

struct TimelinePanel {
  std::string title;
  std::string unit;                     // of both axes
  std::size_t stations = 0;
  std::vector<TimelineSecond> seconds;  // in the unit, at least one
  std::vector<TimelineRun> stalls;
  std::string findings;                 // below the axis
};

// The panel of test number, of the kind, from its series; none where no
// station's run window covers a whole second, as a panel would show nothing.
std::optional<TimelinePanel> timeline_panel(int number, TestKind kind, const SectionSeries& series,
                                            const ByteUnit& unit);

double timeline_panel_height();
void draw_timeline_panel(ChartCanvas& canvas, const Box& area, const TimelinePanel& panel);

}  // namespace report
