/*
 * Lays out one panel of bars on the canvas, from the top down: title row, units, plot, and the
 * lines of text under the axis. The value axis is scaled first from the highest value and the
 * median, and the width of a slot then decides how many labels are shown and whether single bars
 * or a one-pixel envelope are drawn. Since the canvas refuses a text that overlaps an earlier one,
 * the order of the drawing steps also decides which text wins. The panel's height comes from
 * panel_height, whose sums match those of draw_bar_panel.
 */
#include "report/chart_panel.h"

#include <algorithm>
#include <cmath>

#include "report/number_text.h"

namespace report {
namespace {

constexpr double title_baseline = 17.0;
constexpr double unit_baseline = 38.0;
constexpr double plot_offset = 50.0;  // from the panel's top
constexpr double line_step = 16.0;    // between lines under the axis
constexpr double widest_bar = 56.0;

// Every 1st, 2nd, 5th, 10th, 20th, ... slot, so that labels of this width have room.
std::size_t label_every(double slot, double widest) {
  // With slots of 12 pixels and labels of 45, the step goes from 1 (12) to 2 (24) to 5 (60) and
  // stops there. The slot must be wider than zero, or the loop would not end.
  std::size_t every = 1;
  for (std::size_t power = 1; static_cast<double>(every) * slot < widest;) {
    if (every == power) every = 2 * power;
    else if (every == 2 * power) every = 5 * power;
    else every = power *= 10;
  }
  return every;
}

// The plot's area and the value at its top edge; the bottom edge is 0. Values outside that range
// are drawn at the nearer edge, and top_value must be above zero because y_of divides by it.
struct Plot {
  Box box;
  double top_value = 1.0;
  double y_of(double value) const {
    return box.bottom() - std::clamp(value / top_value, 0.0, 1.0) * box.height;
  }
};

void draw_axes(ChartCanvas& canvas, const Plot& plot, const BarPanel& panel) {
  const Box& b = plot.box;
  const double step = tick_step(plot.top_value);
  // The small factor keeps the topmost tick when rounding puts i * step a hair above top_value.
  for (int i = 0; i * step <= plot.top_value * 1.000001; ++i) {
    const double tick = i * step;
    const double y = plot.y_of(tick);
    if (i > 0) canvas.line(b.left, y, b.right(), y, palette::grid);
    canvas.line(b.left - 4.0, y, b.left, y, palette::text);
    canvas.text(si_value(tick), fonts::small, palette::text, b.left - 7.0, y + 4.0, Align::right);
    // The second axis shares the ticks of the first and only multiplies their numbers: with a
    // scale of 8, the tick at 50 reads as 400 on the right.
    if (panel.second_scale > 0.0) {
      canvas.line(b.right(), y, b.right() + 4.0, y, palette::text);
      canvas.text(si_value(tick * panel.second_scale), fonts::small, palette::text, b.right() + 7.0, y + 4.0);
    }
  }
  canvas.line(b.left, b.top, b.left, b.bottom(), palette::text);
  canvas.line(b.left, b.bottom(), b.right(), b.bottom(), palette::text);
  if (panel.second_scale > 0.0) canvas.line(b.right(), b.top, b.right(), b.bottom(), palette::text);
}

// More slots than pixels: each pixel column shows the highest of its slots.
void draw_envelope(ChartCanvas& canvas, const Plot& plot, const BarPanel& panel) {
  const auto columns = static_cast<std::size_t>(plot.box.width);
  std::vector<std::optional<double>> highest(columns);
  for (std::size_t i = 0; i < panel.slots.size(); ++i) {
    const std::optional<double>& value = panel.slots[i].values.front();
    if (!value) continue;
    // Multiplying before dividing spreads the slots evenly in whole numbers: with 3000 slots on
    // 800 columns, slots 0 to 3 fall into column 0 and slot 4 into column 1. A column whose slots
    // all lack a value stays blank.
    std::optional<double>& column = highest[i * columns / panel.slots.size()];
    column = std::max(column.value_or(*value), *value);
  }
  for (std::size_t c = 0; c < columns; ++c) {
    if (!highest[c]) continue;
    const double y = plot.y_of(*highest[c]);
    canvas.rectangle({plot.box.left + static_cast<double>(c), y, 1.0, plot.box.bottom() - y}, panel.series.front());
  }
}

std::string form_that_fits(TextMeter& meter, const SlotLine& line, const Font& font, double room) {
  // Forms run from longest to shortest, so the first that fits says the most. If none fits, the
  // shortest is cut when the line allows it; otherwise the result is empty and the canvas places
  // nothing.
  for (const std::string& form : line.forms) {
    if (meter.width(form, font) <= room) return form;
  }
  return line.shortened ? meter.fitted(line.forms.back(), font, room) : std::string();
}

void draw_labels(ChartCanvas& canvas, const Plot& plot, const BarPanel& panel, double slot) {
  double widest = 0.0;
  for (const BarSlot& s : panel.slots) {
    // The longest form counts here because the first line is drawn in that form without a further
    // check of its width.
    if (!s.lines.empty()) widest = std::max(widest, canvas.meter().width(s.lines.front().forms.front(), fonts::label));
  }
  const std::size_t every = label_every(slot, widest + 10.0);
  // The prefix goes on all first lines or on none, so one label too wide for its slot drops it for
  // the whole panel.
  const bool prefixed =
      every == 1 && !panel.first_line_prefix.empty() &&
      std::all_of(panel.slots.begin(), panel.slots.end(), [&](const BarSlot& s) {
        return s.lines.empty() ||
               canvas.meter().width(panel.first_line_prefix + s.lines.front().forms.front(), fonts::label) + 10.0 <=
                   slot;
      });
  for (std::size_t i = 0; i < panel.slots.size(); i += every) {
    const BarSlot& s = panel.slots[i];
    const double centre = plot.box.left + (static_cast<double>(i) + 0.5) * slot;
    canvas.line(centre, plot.box.bottom(), centre, plot.box.bottom() + 4.0, palette::text);
    // Lines below the first appear only when each slot has its label, since they are fitted to the
    // width of a single slot.
    for (std::size_t l = 0; l < s.lines.size() && (l == 0 || every == 1); ++l) {
      const Font& font = l == 0 ? fonts::label : fonts::small;
      const std::string line = l == 0 ? (prefixed ? panel.first_line_prefix : "") + s.lines[l].forms.front()
                                      : form_that_fits(canvas.meter(), s.lines[l], font, slot - 8.0);
      canvas.text(line, font, l == 0 ? palette::text : palette::muted, centre,
                  plot.box.bottom() + 19.0 + static_cast<double>(l) * line_step, Align::centre);
    }
  }
}

// A dashed line across the plot, named at the right of the panel's title row.
void draw_median(ChartCanvas& canvas, const Plot& plot, const Box& area, double median, const std::string& label) {
  const double y = plot.y_of(median);
  canvas.line(plot.box.left, y, plot.box.right(), y, palette::text, 1.5, true);
  const double width = canvas.meter().width(label, fonts::label);
  const double baseline = area.top + title_baseline;
  // A dashed sample 26 pixels long, ending 8 pixels before the name, ties the label to the line in
  // the plot.
  canvas.line(area.right() - width - 34.0, baseline - 4.0, area.right() - width - 8.0, baseline - 4.0, palette::text,
              1.5, true);
  canvas.text(label, fonts::label, palette::text, area.right(), baseline, Align::right);
}

constexpr double swatch = 11.0;
constexpr double key_gap = 14.0;  // between one name and the next swatch

double key_width(ChartCanvas& canvas, const BarPanel& panel) {
  double width = 0.0;
  for (const std::string& name : panel.series_names) width += swatch + 5.0 + canvas.meter().width(name, fonts::label) + key_gap;
  return width;
}

// Each series' colour and name, ending at the right of the panel's title row.
void draw_key(ChartCanvas& canvas, const Box& area, const BarPanel& panel) {
  const double baseline = area.top + title_baseline;
  // key_width counts a gap after the last name too; adding one back makes that name end at the
  // panel's right edge.
  double left = area.right() - key_width(canvas, panel) + key_gap;
  for (std::size_t k = 0; k < panel.series_names.size() && k < panel.series.size(); ++k) {
    canvas.rectangle({left, baseline - swatch, swatch, swatch}, panel.series[k]);
    left += swatch + 5.0;
    canvas.text(panel.series_names[k], fonts::label, palette::text, left, baseline);
    left += canvas.meter().width(panel.series_names[k], fonts::label) + key_gap;
  }
}

// The baseline for a text on this one, moved up clear of a line across the
// plot (the median's) where the line would run through the text.
double clear_of(TextMeter& meter, const std::string& text, const Font& font, double baseline,
                const std::optional<double>& line_y) {
  constexpr double room = 3.0;
  const Box box = meter.box(text, font, 0.0, baseline);
  // Nothing moves while the line stays more than 3 pixels away from the text's box.
  if (!line_y || *line_y < box.top - room || *line_y > box.bottom() + room) return baseline;
  // The bracket is how far the text reaches below its baseline. With the line at y 100 and a text
  // reaching 2 below, the baseline becomes 95, which leaves 3 pixels between them.
  return *line_y - room - (box.bottom() - baseline);
}

void draw_bars(ChartCanvas& canvas, const Plot& plot, const BarPanel& panel, double slot,
               const std::optional<double>& median_y) {
  const double series = static_cast<double>(panel.series.size());
  // The bars of a slot fill at most three quarters of it. A slot of 100 pixels gives a single
  // series one bar of 56, and two series a group of 75 with bars of 37.5.
  const double group = std::min(slot * 0.75, widest_bar * series);
  const double bar = group / series;
  for (std::size_t i = 0; i < panel.slots.size(); ++i) {
    const BarSlot& s = panel.slots[i];
    const double centre = plot.box.left + (static_cast<double>(i) + 0.5) * slot;
    bool any = false;
    for (std::size_t k = 0; k < s.values.size() && k < panel.series.size(); ++k) {
      if (!s.values[k]) continue;
      any = true;
      const double left = centre - group / 2.0 + static_cast<double>(k) * bar;
      const double y = plot.y_of(*s.values[k]);
      // Never narrower than a pixel, so that the bars of a crowded panel still show.
      canvas.rectangle({left, y, std::max(bar, 1.0), plot.box.bottom() - y}, panel.series[k]);
      const std::string label = si_value(*s.values[k]);
      // A number may be wider than its bar as long as it keeps within that series' share of the
      // slot; otherwise it is left out rather than run into its neighbour.
      if (canvas.meter().width(label, fonts::small) <= std::max(bar, slot / series) - 2.0) {
        canvas.text(label, fonts::small, palette::text, left + bar / 2.0,
                    clear_of(canvas.meter(), label, fonts::small, y - 5.0, median_y), Align::centre);
      }
    }
    // Shown only when no series has a value here; one bar is enough to leave it out.
    if (!any && !s.missing.empty() && canvas.meter().width(s.missing, fonts::small) <= slot - 4.0) {
      canvas.text(s.missing, fonts::small, palette::muted, centre,
                  clear_of(canvas.meter(), s.missing, fonts::small, plot.box.bottom() - 6.0, median_y), Align::centre);
    }
  }
}

}  // namespace

double tick_step(double top) {
  const double rough = top / 5.0;
  // top must be above zero for the logarithm. A top of 110 gives a rough step of 22 and a power of
  // 10; 10 and 20 are too small, so the step is 50. Where 5 times the power is too small as well,
  // as for a rough step of 8.2, the next power is taken.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= rough) return m * power;
  }
  return 10.0 * power;
}

double panel_height(std::size_t lines) {
  // The reverse of the plot height in draw_bar_panel, so the plot itself gets 190 pixels; two
  // lines need 284 in all. Both count at least one line, and both must change together.
  return plot_offset + 190.0 + 12.0 + static_cast<double>(std::max<std::size_t>(lines, 1)) * line_step;
}

void draw_bar_panel(ChartCanvas& canvas, const Box& area, const BarPanel& panel) {
  const std::string median_label =
      panel.median ? "median " + si_value(*panel.median) + " " + panel.unit : std::string();
  // The title takes what the median's label and the key leave of the row, and is fitted to that
  // before it is placed.
  const double title_room = area.width -
                            (panel.median ? canvas.meter().width(median_label, fonts::label) + 50.0 : 0.0) -
                            (panel.series_names.empty() ? 0.0 : key_width(canvas, panel) + 10.0);
  canvas.text(canvas.meter().fitted(panel.title, fonts::panel, title_room), fonts::panel, palette::text, area.left,
              area.top + title_baseline);
  draw_key(canvas, area, panel);
  std::size_t lines = 1;
  for (const BarSlot& s : panel.slots) lines = std::max(lines, s.lines.size());
  const double right_room = panel.second_scale > 0.0 ? axis_room : 12.0;
  Plot plot;
  plot.box = {area.left + axis_room, area.top + plot_offset, area.width - axis_room - right_room,
              area.height - plot_offset - 12.0 - static_cast<double>(lines) * line_step};
  canvas.text(panel.unit, fonts::small, palette::muted, plot.box.left - 7.0, area.top + unit_baseline, Align::right);
  if (panel.second_scale > 0.0) {
    canvas.text(panel.second_unit, fonts::small, palette::muted, plot.box.right() + 7.0, area.top + unit_baseline);
  }

  // The median counts too, so its line lies within the scale even when it is above all the bars.
  double highest = panel.median.value_or(0.0);
  for (const BarSlot& s : panel.slots) {
    for (const std::optional<double>& v : s.values) highest = std::max(highest, v.value_or(0.0));
  }
  // A tenth of headroom, then up to a whole step: a highest value of 100 gives a step of 50 and a
  // top of 150. Without a value above zero the axis is one step high, so top_value never becomes
  // zero.
  const double step = tick_step(highest > 0.0 ? highest * 1.1 : 1.0);
  plot.top_value = std::max(std::ceil(highest * 1.1 / step), 1.0) * step;
  draw_axes(canvas, plot, panel);
  // The axes are drawn all the same. Returning here also avoids dividing the width by zero slots.
  if (panel.slots.empty()) {
    canvas.text(panel.empty_text, fonts::label, palette::muted, plot.box.left + plot.box.width / 2.0,
                plot.box.top + plot.box.height / 2.0, Align::centre);
    return;
  }
  const double slot = plot.box.width / static_cast<double>(panel.slots.size());
  draw_labels(canvas, plot, panel, slot);
  // The envelope reads just the first value of each slot, so panels with more series keep their
  // bars however narrow the slots are.
  if (slot < 1.0 && panel.series.size() == 1) {
    draw_envelope(canvas, plot, panel);
  } else {
    // The median's line is drawn later, so its height is passed on for the numbers to be placed
    // clear of it.
    draw_bars(canvas, plot, panel, slot, panel.median ? std::optional(plot.y_of(*panel.median)) : std::nullopt);
  }
  // Over the bars, so that it shows where they reach it.
  if (panel.median) draw_median(canvas, plot, area, *panel.median, median_label);
}

}  // namespace report
