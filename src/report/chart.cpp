/*
 * Turns test results into pictures made of panels stacked under a title. Each public function
 * gathers StackedPanel entries, a height paired with a drawing function, and passes them to
 * stacked, which adds up the heights, creates a canvas of that size and then draws from top to
 * bottom. The canvas needs its height first, so drawing is put off and each drawing function holds
 * its own copy of its panel. Throughput bars get their unit from panel_unit and their values
 * through in_unit, so label and numbers agree. No state is kept between calls.
 */
#include "report/chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

#include "report/chart_panel.h"
#include "report/chart_scaling.h"
#include "report/number_text.h"
#include "report/timeline_panel.h"

namespace report {
namespace {

constexpr double margin = 16.0;
// Panels start at this height plus the room a picture asks for above them; the title's text, at
// 32, lies within it.
constexpr double title_room = 52.0;
constexpr double panel_gap = 14.0;

// The switch has no default, so a compiler that checks enumerations can point out a new kind left
// out here. An unknown kind breaks out to the colour for other types, as it does for the title in
// kind_title.
Colour kind_colour(TestKind kind) {
  switch (kind) {
    case TestKind::nic: return palette::nic;
    case TestKind::io: return palette::io;
    case TestKind::cpu: return palette::cpu;
    case TestKind::unknown: break;
  }
  return palette::other;
}

std::string kind_title(TestKind kind) {
  switch (kind) {
    case TestKind::nic: return "NIC Throughput tests";
    case TestKind::io: return "I/O Throughput tests";
    case TestKind::cpu: return "CPU Bandwidth tests";
    case TestKind::unknown: break;
  }
  return "Tests of other types";
}

// The panel's unit and its values: bytes per second beside the record's bits, else the record's unit.
struct PanelUnit {
  std::string name;
  // Multiplies a record's value; second_scale works the other way, from the panel's unit to the
  // second one, and 0.0 goes with kinds that have no byte rate.
  double per_record_unit = 1.0;  // what one record unit is in the panel's unit
  double second_scale = 0.0;
  std::string second_unit;
};

PanelUnit panel_unit(TestKind kind, const ByteUnit& unit) {
  if (!has_byte_rate(kind)) return {std::string(throughput_unit(kind)), 1.0, 0.0, ""};
  // Records hold bits per second here, so one bit is 1/8 byte and that over unit.bytes in the
  // panel's unit. With unit.bytes at 1,000,000, a record of 8,000,000,000 becomes 1000, and 1000
  // times the second scale of 8,000,000 gives the bits back.
  return {std::string(unit.name), 1.0 / 8.0 / unit.bytes, 8.0 * unit.bytes, "bits/s"};
}

BarPanel panel_in(const PanelUnit& unit) {
  BarPanel panel;
  panel.unit = unit.name;
  panel.second_scale = unit.second_scale;
  panel.second_unit = unit.second_unit;
  return panel;
}

std::optional<double> in_unit(const std::optional<double>& value, const PanelUnit& unit) {
  // Infinities and NaN become "no value" like an absent number, so they never reach a bar. The
  // caller sets the slot's missing text to say which case it was.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return *value * unit.per_record_unit;
}

// Date and time on lines of their own, each without the year or the seconds
// where a slot is too narrow for them.
void add_date_lines(std::vector<SlotLine>& lines, const std::string& date) {
  // Only the length and the blank are checked, for the form YYYY-MM-DD HH:MM:SS. It is split into
  // YYYY-MM-DD or MM-DD on one line and HH:MM:SS or HH:MM on the next, the wider wording first.
  // Other text stays whole on a single line.
  if (date.size() == 19 && date[10] == ' ') {
    lines.emplace_back(std::vector<std::string>{date.substr(0, 10), date.substr(5, 5)});
    lines.emplace_back(std::vector<std::string>{date.substr(11), date.substr(11, 5)});
  } else {
    lines.emplace_back(display_text(date), true);
  }
}

std::string test_description(int number, const std::string& type, const std::string& date, const std::string& comment) {
  // Starts with a lower-case "test" to fit inside a title; comparison_chart overwrites that first
  // letter when the text stands alone.
  std::string text = "test " + std::to_string(number) + ": " + display_text(type) + ", " + display_text(date);
  if (!comment.empty()) text += ", \u201C" + display_text(comment) + "\u201D";
  return text;
}

BarPanel tests_panel(const std::vector<TestSummary>& tests, TestKind kind, const ByteUnit& unit) {
  const PanelUnit panel_unit_ = panel_unit(kind, unit);
  BarPanel panel = panel_in(panel_unit_);
  panel.title = kind_title(kind) + ": total of all stations";
  panel.series = {kind_colour(kind)};
  panel.first_line_prefix = "Test ";
  for (const TestSummary& test : tests) {
    // Tests of other kinds are passed over, so one panel holds one unit and totals of different
    // kinds never share a scale.
    if (test.kind != kind) continue;
    BarSlot slot;
    slot.lines = {SlotLine(std::to_string(test.number))};
    add_date_lines(slot.lines, test.date);
    slot.lines.emplace_back(display_text(test.comment), true);
    if (!test.figures) {
      slot.values = {std::nullopt};
      slot.missing = "no totals";
    } else {
      slot.values = {in_unit(static_cast<double>(test.figures->sum), panel_unit_)};
      // Set whenever there are figures; it describes the case where in_unit turned the sum down.
      slot.missing = "not finite";
      if (test.figures->iops) slot.lines.emplace_back(si_value(*test.figures->iops) + " IOPS");
    }
    panel.slots.push_back(std::move(slot));
  }
  return panel;
}

BarPanel stations_panel(const std::optional<ChosenTest>& chosen, const ByteUnit& unit) {
  if (!chosen) {
    // Without a test there is no kind to take a unit from, so the network kind stands in for it.
    // The panel has no slots, only the text for an empty one.
    BarPanel panel = panel_in(panel_unit(TestKind::nic, unit));
    panel.title = "Stations";
    panel.empty_text = "No station records in this file";
    return panel;
  }
  const SectionHeader& header = chosen->header;
  const PanelUnit panel_unit_ = panel_unit(header.kind, unit);
  BarPanel panel = panel_in(panel_unit_);
  panel.title = "Stations of " + test_description(header.number, type_of(header), shown_date(header), comment_of(header));
  panel.series = {kind_colour(header.kind)};
  panel.empty_text = "Test " + std::to_string(header.number) + " has no station records";
  if (chosen->figures && chosen->figures->spread) {
    // Goes through the same conversion as the stations' values, or the median would not be on the
    // bars' scale.
    panel.median = in_unit(chosen->figures->spread->median, panel_unit_);
  }
  for (const StationValue& station : chosen->stations) {
    BarSlot slot;
    slot.values = {in_unit(station.throughput, panel_unit_)};
    slot.lines = {SlotLine(display_text(station.station))};
    if (station.iops) slot.lines.emplace_back(si_value(*station.iops) + " IOPS");
    // A number that is present but was refused by in_unit is "not finite"; a station without one
    // has "no number". The two are told apart by the record's value, since the converted one is
    // empty in both cases.
    slot.missing = station.throughput ? "not finite" : "no number";
    panel.slots.push_back(std::move(slot));
  }
  return panel;
}

// A station's latencies: p50, p90 and p99 as bars, the far tail beneath
// them in words, in microseconds or, where the tail is long, milliseconds;
// none when no station of the test timed such operations.
std::optional<BarPanel> latency_panel(const ChosenTest& chosen, const SectionRuns& runs, bool writes) {
  double longest = 0.0;
  // Kept apart from longest, because a test whose timed latencies are all zero still gets its
  // panel.
  bool any = false;
  for (const StationValue& station : chosen.stations) {
    if (const LatencyFigures* figures = latencies_of(runs.station(station.station), writes)) {
      any = true;
      longest = std::max(longest, figures->percentiles[p99_index]);
    }
  }
  if (!any) return std::nullopt;
  // The longest p99 decides for the whole panel, so all stations share one unit; p99.9 and the
  // maximum have no say. At 12,500 microseconds the scale is 1e-3 and the bar reads 12.5 ms, while
  // 9,999 stays in microseconds.
  const bool in_ms = longest >= 10000.0;
  const double scale = in_ms ? 1e-3 : 1.0;
  const std::string unit = in_ms ? "ms" : "\u00B5s";
  BarPanel panel;
  panel.unit = unit;
  panel.title = std::string(writes ? "Write" : "Read") + " latency of test " + std::to_string(chosen.header.number) +
                ": p50, p90 and p99 per station";
  panel.series = {palette::p50, palette::p90, palette::p99};
  panel.series_names = {"p50", "p90", "p99"};
  const auto shown = [&](double us) { return significant3(us * scale) + " " + unit; };
  for (const StationValue& station : chosen.stations) {
    const StationRun* run = runs.station(station.station);
    const LatencyFigures* figures = latencies_of(run, writes);
    BarSlot slot;
    slot.lines = {SlotLine(display_text(station.station))};
    if (figures) {
      const auto& p = figures->percentiles;
      slot.values = {p[p50_index] * scale, p[p90_index] * scale, p[p99_index] * scale};
      // Two wordings of one line, with and without its label, the longer first.
      slot.lines.emplace_back(std::vector<std::string>{"p99.9 " + shown(p[p99_9_index]), shown(p[p99_9_index])});
      slot.lines.emplace_back(std::vector<std::string>{"max " + shown(p[max_index]), shown(p[max_index])});
    } else {
      // One empty value for each of the three series, so a station without latencies keeps its
      // place among the others.
      slot.values = {std::nullopt, std::nullopt, std::nullopt};
      slot.missing = run == nullptr ? "no run" : "not timed";
    }
    panel.slots.push_back(std::move(slot));
  }
  return panel;
}

void draw_title(ChartCanvas& canvas, const std::string& title) {
  canvas.text(canvas.meter().fitted(title, fonts::title, canvas.width() - 2 * margin), fonts::title, palette::text,
              canvas.width() / 2.0, 32.0, Align::centre);
}

std::size_t most_lines(const BarPanel& panel) {
  // At least one line is counted, so a panel without slots still gets a height. The slot with the
  // most lines sets the height for the whole panel.
  std::size_t lines = 1;
  for (const BarSlot& slot : panel.slots) lines = std::max(lines, slot.lines.size());
  return lines;
}

// A panel of a picture: the height it takes and how it is drawn in its place.
struct StackedPanel {
  double height = 0.0;
  std::function<void(ChartCanvas&, const Box&)> draw;
};

std::vector<StackedPanel> of_bars(const std::vector<BarPanel>& panels) {
  std::vector<StackedPanel> stacked;
  for (const BarPanel& panel : panels) {
    stacked.push_back({panel_height(most_lines(panel)),
                       [panel](ChartCanvas& canvas, const Box& area) { draw_bar_panel(canvas, area, panel); }});
  }
  return stacked;
}

// Panels one below the other, under the title and what stands above them.
ChartPicture stacked(const std::string& title, double above, const std::vector<StackedPanel>& panels,
                     const std::function<void(ChartCanvas&)>& heading = {}) {
  // Must add up the same amounts as the drawing loop below. Two panels of 200.5 and 100 with
  // nothing above give 52 + 214.5 + 114 = 380.5, rounded up to 381 so that the last part pixel is
  // not cut off; their tops are at 52 and 266.5.
  double height = title_room + above;
  for (const StackedPanel& panel : panels) height += panel.height + panel_gap;
  ChartCanvas canvas(chart_width, static_cast<int>(std::ceil(height)));
  // The white ground goes first, since whatever is drawn later covers it.
  canvas.rectangle({0.0, 0.0, static_cast<double>(chart_width), std::ceil(height)}, {1.0, 1.0, 1.0});
  draw_title(canvas, title);
  if (heading) heading(canvas);
  double top = title_room + above;
  for (const StackedPanel& panel : panels) {
    panel.draw(canvas, {margin, top, chart_width - 2 * margin, panel.height});
    top += panel.height + panel_gap;
  }
  return canvas.take();
}

// A panel per test type with the totals of its tests.
std::vector<StackedPanel> totals_panels(const std::vector<TestSummary>& tests, const ByteUnit& unit) {
  std::vector<BarPanel> panels;
  // This list fixes the order of the panels. A kind without tests gets none, so with no tests at
  // all the picture is just its title.
  for (const TestKind kind : {TestKind::nic, TestKind::io, TestKind::cpu, TestKind::unknown}) {
    if (std::any_of(tests.begin(), tests.end(), [kind](const TestSummary& t) { return t.kind == kind; })) {
      panels.push_back(tests_panel(tests, kind, unit));
    }
  }
  return of_bars(panels);
}

// The test's stations, with its runs their latencies, with its series its timeline.
std::vector<StackedPanel> test_panels(const std::optional<ChosenTest>& test, const ByteUnit& unit,
                                      const RunSections* runs, const SeriesSections* series) {
  std::vector<BarPanel> panels = {stations_panel(test, unit)};
  // Runs and series are both optional and are looked up by the line of the test's header, not by
  // its number. A missing argument, test or section just leaves the panels out.
  if (const SectionRuns* section = runs != nullptr && test ? runs->at_line(test->header.line) : nullptr) {
    // Reads come before writes; latency_panel answers nothing for a direction that no station
    // timed.
    for (const bool writes : {false, true}) {
      if (std::optional<BarPanel> panel = latency_panel(*test, *section, writes)) panels.push_back(std::move(*panel));
    }
  }
  std::vector<StackedPanel> stacked_panels = of_bars(panels);
  const SectionSeries* section = series != nullptr && test ? series->at_line(test->header.line) : nullptr;
  if (std::optional<TimelinePanel> timeline =
          section != nullptr ? timeline_panel(test->header.number, test->header.kind, *section, unit) : std::nullopt) {
    stacked_panels.push_back({timeline_panel_height(), [panel = std::move(*timeline)](ChartCanvas& canvas, const Box& area) {
                                draw_timeline_panel(canvas, area, panel);
                              }});
  }
  return stacked_panels;
}

}  // namespace

ChartPicture summary_chart(const SectionSummary& summary, std::string_view raw_name, const ByteUnit& unit,
                           const RunSections* runs, const SeriesSections* series) {
  // The totals of all tests come first, then the panels of the one chosen test.
  std::vector<StackedPanel> panels = totals_panels(summary.tests(), unit);
  const std::vector<StackedPanel> chosen = test_panels(summary.chosen(), unit, runs, series);
  panels.insert(panels.end(), chosen.begin(), chosen.end());
  return stacked("Tessaron results: " + display_text(raw_name), 0.0, panels);
}

ChartPicture totals_chart(const std::vector<TestSummary>& tests, std::string_view raw_name, const ByteUnit& unit) {
  return stacked("Tessaron results: " + display_text(raw_name), 0.0, totals_panels(tests, unit));
}

ChartPicture test_chart(const ChosenTest& test, std::string_view raw_name, const ByteUnit& unit,
                        const RunSections* runs, const SeriesSections* series) {
  // The test is copied into a temporary optional, which lasts until the picture is finished.
  return stacked("Test " + std::to_string(test.header.number) + " of " + display_text(raw_name), 0.0,
                 test_panels(test, unit, runs, series));
}

ChartPicture scaling_chart(const std::vector<Sweep>& sweeps, std::string_view raw_name) {
  std::vector<StackedPanel> panels;
  for (const Sweep& sweep : sweeps) {
    ScalingPanel panel;
    panel.title = display_text(sweep_title(sweep)) + ": total against stations";
    panel.unit = sweep.unit.name;
    panel.colour = kind_colour(sweep.header.kind);
    // Totals are passed on unconverted, under the name of the sweep's own unit, so sweeps with
    // different units can stand in one picture.
    for (const ScalingPoint& point : sweep.points) panel.points.push_back({static_cast<double>(point.stations), point.total});
    panel.saturation = sweep.saturation;
    panels.push_back({scaling_panel_height(),
                      [panel](ChartCanvas& canvas, const Box& area) { draw_scaling_panel(canvas, area, panel); }});
  }
  return stacked("How the total grows with the stations: " + display_text(raw_name), 0.0, panels);
}

ChartPicture comparison_chart(const Comparison& comparison, std::string_view raw_name, const ByteUnit& unit) {
  // Both tests need a header that is not null. The first one's kind sets the unit for both, so the
  // two are expected to be of the same kind.
  const SectionHeader& first = *comparison.tests[0].header;
  const PanelUnit panel_unit_ = panel_unit(first.kind, unit);
  const std::array<Colour, 2> colours = {palette::first, palette::second};
  const auto change_line = [](const std::optional<double>& change) {
    if (!change) return std::string("no change");
    // Room for the longest finite double in fixed notation: 309 digits before the point, plus
    // sign, point and one decimal.
    std::array<char, 400> text;
    char* end = std::to_chars(text.data(), text.data() + text.size(), *change, std::chars_format::fixed, 1).ptr;
    // to_chars writes a minus but no plus, so the plus is added here: 12.34 becomes "+12.3 %", -5
    // becomes "-5.0 %" and zero has no sign.
    return std::string(*change > 0.0 ? "+" : "").append(text.data(), end).append(" %");
  };

  BarPanel stations = panel_in(panel_unit_);
  stations.title = "Station by station, and below the change in per cent from test " +
                   std::to_string(comparison.tests[0].number) + " to test " + std::to_string(comparison.tests[1].number);
  stations.series = {colours[0], colours[1]};
  stations.empty_text = "Neither test has station records";
  for (const ComparedStation& station : comparison.stations) {
    BarSlot slot;
    for (const std::optional<StationValue>& value : station.values) {
      // A station found in only one test gets an empty value for the other, which keeps each bar
      // in the position and colour of its test.
      slot.values.push_back(value ? in_unit(value->throughput, panel_unit_) : std::nullopt);
    }
    slot.lines = {SlotLine(display_text(station.station)), SlotLine(change_line(station.change_percent))};
    slot.missing = "no value";
    stations.slots.push_back(std::move(slot));
  }
  BarPanel totals = panel_in(panel_unit_);
  totals.title = "Total of all stations";
  totals.series = stations.series;
  BarSlot total;
  for (const ComparedTest& test : comparison.tests) {
    total.values.push_back(test.figures ? in_unit(static_cast<double>(test.figures->sum), panel_unit_) : std::nullopt);
  }
  total.lines = {SlotLine("all stations"), SlotLine(change_line(comparison.total_change_percent))};
  totals.slots.push_back(std::move(total));

  const std::string title = "Test " + std::to_string(comparison.tests[0].number) + " against test " +
                            std::to_string(comparison.tests[1].number) + ": " + display_text(raw_name);
  // The 44 holds the two rows of the key, at 52 and 72, so the first panel starts at 96. The
  // function may capture by reference because stacked calls it before returning.
  return stacked(title, 44.0, of_bars({stations, totals}), [&](ChartCanvas& canvas) {
    for (std::size_t i = 0; i < 2; ++i) {
      const ComparedTest& test = comparison.tests[i];
      const SectionHeader& header = *test.header;
      const double y = title_room + static_cast<double>(i) * 20.0;
      canvas.rectangle({margin, y - 11.0, 12.0, 12.0}, colours[i]);
      std::string text = test_description(test.number, type_of(header), shown_date(header), comment_of(header));
      // Safe on any header, as the description always begins with "test ".
      text[0] = 'T';
      // The text starts 36 from the left, clear of the coloured square, and is fitted to the
      // chart's width less 60, which leaves 24 free on the right.
      canvas.text(canvas.meter().fitted(text, fonts::label, chart_width - 3 * margin - 12.0), fonts::label,
                  palette::text, margin + 20.0, y);
    }
  });
}

}  // namespace report
