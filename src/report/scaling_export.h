#pragma once
// A scaling as a table on standard output, as CSV (one row per number of
// stations of each sweep) and as JSON (one object per sweep).

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report/scaling.h"

namespace report {

// A point's cells as the table shows them, "-" for none, under these heads.
inline constexpr std::array<const char*, 10> scaling_heads = {
    "Stations", "Tests", "Total", "Gain %", "Of ideal %", "Min", "Median", "Max", "Read p99 us", "Write p99 us"};
using ScalingCells = std::array<std::string, scaling_heads.size()>;
ScalingCells scaling_cells(const ScalingPoint& point);

void print_scaling(std::FILE* out, const std::vector<Sweep>& sweeps);
void write_scaling_csv(std::FILE* out, const std::vector<Sweep>& sweeps);
void write_scaling_json(std::FILE* out, const std::vector<Sweep>& sweeps, std::string_view raw_name);

// How the sweep's saturation reads in words: "at 4 stations: from 4 to 8 the total rose by 5.263 %".
std::string saturation_text(const Sweep& sweep);

}  // namespace report
