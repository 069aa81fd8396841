#include "report/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/font8x8.h"
#include "report/number_text.h"

namespace report {
namespace {

struct Area {
  int left, top, width, height;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

struct Bar {
  std::optional<double> value;  // none: the record gave no number
  uint8_t colour;
  std::string label;
};

struct Panel {
  std::string title;
  std::string unit;
  std::string axis;  // what the bars are
  std::vector<Bar> bars;
  std::string empty_text;  // shown when there is no bar
};

constexpr int glyph = gfx::font_width;
constexpr int max_bar_width = 64;

uint8_t kind_colour(TestKind kind) {
  switch (kind) {
    case TestKind::nic: return colour::blue;
    case TestKind::io: return colour::green;
    case TestKind::cpu: return colour::red;
    case TestKind::unknown: break;
  }
  return colour::dark_grey;
}

void fill(gfx::IndexedImage& image, int left, int top, int width, int height, uint8_t c) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) image.set(x, y, c);
  }
}

int text_width(std::string_view text, int scale = 1) { return static_cast<int>(text.size()) * glyph * scale; }

void draw_text(gfx::IndexedImage& image, int left, int top, std::string_view text, uint8_t c, int scale = 1) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const gfx::GlyphRows& rows = gfx::font8x8_glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < gfx::font_height; ++row) {
      for (int bit = 0; bit < glyph; ++bit) {
        if ((rows[static_cast<std::size_t>(row)] & (0x80u >> bit)) == 0) continue;
        fill(image, left + (static_cast<int>(i) * glyph + bit) * scale, top + row * scale, scale, scale, c);
      }
    }
  }
}

// At most this many characters; a longer text ends in "...".
std::string fitted(std::string text, int pixels) {
  const auto room = static_cast<std::size_t>(std::max(pixels / glyph, 3));
  if (text.size() > room) text = text.substr(0, room - 3) + "...";
  return text;
}

// A round step (1, 2 or 5 times a power of ten) giving about five ticks.
double tick_step(double top) {
  const double rough = top / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= rough) return m * power;
  }
  return 10.0 * power;
}

void draw_panel(gfx::IndexedImage& image, const Area& area, const Panel& panel) {
  draw_text(image, area.left, area.top, fitted(panel.title, area.width), colour::black);
  // Room for tick labels on the left, the unit above, station or test labels below.
  const Area plot{area.left + 8 * glyph, area.top + 3 * glyph + 2, area.width - 9 * glyph, area.height - 7 * glyph - 2};
  draw_text(image, area.left, area.top + glyph + 2, panel.unit, colour::dark_grey);
  draw_text(image, plot.left + (plot.width - text_width(panel.axis)) / 2, plot.bottom() + 3 * glyph, panel.axis,
            colour::dark_grey);

  double highest = 0.0;
  for (const Bar& bar : panel.bars) highest = std::max(highest, bar.value.value_or(0.0));
  const double step = tick_step(highest > 0.0 ? highest : 1.0);
  const double top = std::max(std::ceil(highest / step), 1.0) * step;
  const auto y_of = [&](double value) {
    return plot.bottom() - static_cast<int>(std::lround(value / top * plot.height));
  };
  for (int i = 0; i * step <= top * 1.000001; ++i) {
    const double tick = i * step;
    const int y = y_of(tick);
    if (tick > 0.0) fill(image, plot.left + 1, y, plot.width, 1, colour::light_grey);
    fill(image, plot.left - 4, y, 4, 1, colour::black);
    const std::string label = si_value(tick);
    draw_text(image, plot.left - 6 - text_width(label), y - glyph / 2, label, colour::black);
  }

  if (panel.bars.empty()) {
    draw_text(image, plot.left + (plot.width - text_width(panel.empty_text)) / 2, plot.top + plot.height / 2,
              panel.empty_text, colour::dark_grey);
  }
  const double slot =
      static_cast<double>(plot.width) / static_cast<double>(std::max<std::size_t>(panel.bars.size(), 1));
  const int gap = slot >= 6.0 ? std::max(1, static_cast<int>(slot / 5.0)) : 0;
  // Every 1st, 2nd, 5th, 10th, ... bar is labelled, as many as have room.
  int widest = 3 * glyph;
  for (const Bar& bar : panel.bars) widest = std::max(widest, text_width(bar.label));
  std::size_t label_every = 1;
  for (std::size_t power = 1; static_cast<double>(label_every) * slot < static_cast<double>(widest + glyph);) {
    if (label_every == power) label_every = 2 * power;
    else if (label_every == 2 * power) label_every = 5 * power;
    else label_every = power *= 10;
  }
  for (std::size_t i = 0; i < panel.bars.size(); ++i) {
    const Bar& bar = panel.bars[i];
    const int slot_left = plot.left + static_cast<int>(std::floor(static_cast<double>(i) * slot));
    const int slot_width = static_cast<int>(std::floor(static_cast<double>(i + 1) * slot)) - (slot_left - plot.left);
    // Thin bars of many tests may share a column; few bars stay narrow.
    const int width = std::clamp(slot_width - gap, 1, max_bar_width);
    const int left = slot_left + (slot_width - width + 1) / 2;
    const int centre = left + width / 2;
    const int y = y_of(std::max(bar.value.value_or(0.0), 0.0));
    fill(image, left, y, width, plot.bottom() - y, bar.colour);
    if (i % label_every == 0) {
      const std::string label = fitted(bar.label, static_cast<int>(slot * static_cast<double>(label_every)) - 2);
      fill(image, centre, plot.bottom() + 1, 1, 3, colour::black);
      draw_text(image, centre - text_width(label) / 2, plot.bottom() + 6, label, colour::black);
    }
    if (const std::string value = bar.value ? si_value(*bar.value) : "?"; text_width(value) + 2 <= slot_width) {
      draw_text(image, centre - text_width(value) / 2, y - glyph - 2, value, colour::black);
    }
  }
  fill(image, plot.left, plot.top, 1, plot.height + 1, colour::black);
  fill(image, plot.left, plot.bottom(), plot.width + 1, 1, colour::black);
}

// The tests whose throughput is in this unit.
Panel totals_panel(const SectionSummary& summary, bool cpu, bool only_unit) {
  Panel panel;
  panel.title = cpu ? "Total CPU bandwidth per test" : "Total throughput per test";
  if (!only_unit) panel.title += cpu ? " (CPU tests)" : " (NIC and I/O tests)";
  panel.unit = cpu ? "tasks/s" : "bits/s";
  panel.axis = "test number";
  panel.empty_text = "No test totals in this file";
  for (const TestTotals& test : summary.tests()) {
    if ((test.kind == TestKind::cpu) != cpu || !test.totals) continue;
    panel.bars.push_back({static_cast<double>(test.totals->sum), kind_colour(test.kind), std::to_string(test.number)});
  }
  return panel;
}

Panel stations_panel(const SectionSummary& summary) {
  Panel panel;
  panel.axis = "station";
  const std::optional<ChosenTest>& chosen = summary.chosen();
  if (!chosen) {
    panel.title = "Stations";
    panel.unit = "bits/s";
    panel.empty_text = "No station records in this file";
    return panel;
  }
  const SectionHeader& header = chosen->header;
  const std::optional<std::string>& type = header.values[test_type_field];
  const std::optional<std::string>& comment = header.values[test_type_field - 1];
  panel.title = "Stations of test " + std::to_string(header.number) + ": " + (type ? *type : "unknown test type");
  if (!header.date_iso.empty()) panel.title += ", " + header.date_iso.substr(0, 10) + " " + header.date_iso.substr(11);
  if (comment && !comment->empty()) panel.title += ", \"" + *comment + "\"";
  panel.unit = std::string(throughput_unit(header.kind));
  panel.empty_text = "Test " + std::to_string(header.number) + " has no station records";
  for (const StationBar& station : chosen->stations) {
    panel.bars.push_back({station.throughput, kind_colour(header.kind), station.station});
  }
  return panel;
}

// The test types of the file, right-aligned in the order NIC, I/O, CPU, other.
void draw_legend(gfx::IndexedImage& image, int right, int top, const SectionSummary& summary) {
  static constexpr std::array<TestKind, 4> kinds = {TestKind::unknown, TestKind::cpu, TestKind::io, TestKind::nic};
  int x = right;
  for (const TestKind kind : kinds) {
    const auto& tests = summary.tests();
    if (std::none_of(tests.begin(), tests.end(), [kind](const TestTotals& test) { return test.kind == kind; })) {
      continue;
    }
    x -= text_width(kind_name(kind)) + 2 * glyph + 8;
    fill(image, x, top, glyph, glyph, kind_colour(kind));
    draw_text(image, x + glyph + 4, top, kind_name(kind), colour::black);
  }
}

}  // namespace

gfx::IndexedImage draw_chart(const SectionSummary& summary, std::string_view raw_name) {
  gfx::IndexedImage image(chart_width, chart_height, chart_background);
  const std::string title = fitted("Tessaron results: " + std::string(raw_name), chart_width / 2 - 16);
  draw_text(image, (chart_width - text_width(title, 2)) / 2, 12, title, colour::black, 2);

  bool any_cpu = false, any_transfer = false;
  for (const TestTotals& test : summary.tests()) {
    if (!test.totals) continue;
    (test.kind == TestKind::cpu ? any_cpu : any_transfer) = true;
  }
  const Area upper{16, 44, chart_width - 32, 270};
  if (any_cpu && any_transfer) {
    const int half = upper.height / 2;
    draw_panel(image, {upper.left, upper.top, upper.width, half}, totals_panel(summary, false, false));
    draw_panel(image, {upper.left, upper.top + half, upper.width, half}, totals_panel(summary, true, false));
  } else {
    draw_panel(image, upper, totals_panel(summary, any_cpu, true));
  }
  draw_legend(image, upper.right(), upper.top, summary);
  draw_panel(image, {16, 330, chart_width - 32, 262}, stations_panel(summary));
  return image;
}

}  // namespace report
