#pragma once
// The chart of a raw data file: total throughput of every test, and one bar
// per station for the chosen test, in the 16 EGA colours.

#include <cstdint>
#include <string_view>

#include "platform/gfx/indexed_image.h"
#include "report/section_summary.h"

namespace report {

inline constexpr int chart_width = 800;
inline constexpr int chart_height = 600;

namespace colour {
inline constexpr uint8_t black = 0, blue = 1, green = 2, red = 4, dark_grey = 8, light_grey = 7, white = 15;
}
inline constexpr uint8_t chart_background = colour::white;

gfx::IndexedImage draw_chart(const SectionSummary& summary, std::string_view raw_name);

}  // namespace report
