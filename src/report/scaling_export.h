#pragma once
// A scaling as a table on standard output, as CSV (one row per number of
// stations of each sweep) and as JSON (one object per sweep).

#include <cstdio>
#include <string_view>
#include <vector>

#include "report/scaling.h"

namespace report {

void print_scaling(std::FILE* out, const std::vector<Sweep>& sweeps);
void write_scaling_csv(std::FILE* out, const std::vector<Sweep>& sweeps);
void write_scaling_json(std::FILE* out, const std::vector<Sweep>& sweeps, std::string_view raw_name);

// How the sweep's saturation reads in words: "at 4 stations: from 4 to 8 the total rose by 5.263 %".
std::string saturation_text(const Sweep& sweep);

}  // namespace report
