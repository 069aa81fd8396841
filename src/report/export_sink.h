#pragma once
// A receiver of the sections of a raw data file as they are read, so that no
// output needs more than one section in memory.

#include <optional>

#include "report/raw_section.h"
#include "results/raw_data_reader.h"

namespace report {

class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // The header has been read; the records follow.
  virtual void section(const SectionHeader&) {}
  virtual void record(const SectionHeader&, const StationRecord&) {}
  // The totals of the statistics report; none when the file ends inside the header.
  virtual void section_end(const SectionHeader&, const std::optional<SectionTotals>&) {}
};

}  // namespace report
