#pragma once
// Reads a raw data file by the walk the statistics report takes and hands
// every section, record and total to the outputs.

#include <cstddef>
#include <cstdio>
#include <span>

#include "report/export_sink.h"
#include "report/raw_section.h"

namespace report {

struct ReadSummary {
  int sections = 0;
  std::size_t records = 0;
};

ReadSummary read_raw_data(std::FILE* raw, std::span<ExportSink* const> sinks, Diagnostics& diagnostics);

}  // namespace report
