#pragma once
// A receiver of the sections of a raw data file as they are read, so that no
// output needs more than one section in memory.

#include <optional>

#include "report/raw_section.h"
#include "report/test_figures.h"

namespace report {

class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // The header has been read; the records follow.
  virtual void section(const SectionHeader&) {}
  virtual void record(const SectionHeader&, const StationRecord&) {}
  // The test's figures; none when the file ends inside its header.
  virtual void section_end(const SectionHeader&, const std::optional<TestFigures>&) {}
};

}  // namespace report
