#pragma once
// CSV: one row per station record, the settings of its test beside it, then
// its throughput in bytes per second and, for I/O tests, operations per
// second; with a runs file, what the station saw of its run after those.

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/export_sink.h"
#include "report/run_sections.h"
#include "report/units.h"
#include "report/write_out.h"

namespace report {

// RFC 4180: a cell holding a separator, a quote or a line end is quoted.
void append_csv_cell(std::string& row, std::string_view cell);

class CsvExport : public ExportSink {
 public:
  // Writes the row of column names at once.
  CsvExport(std::FILE* out, const ByteUnit& unit, const RunSections* runs = nullptr);
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;

 private:
  std::FILE* out_;
  WriteOut write_out_;
  const ByteUnit& unit_;
  const RunSections* runs_;
  const SectionRuns* section_runs_ = nullptr;
  std::string settings_;  // the cells every row of the section repeats, with the commas around them
  std::array<bool, record_field_count> shown_{};  // the fields the section's test type has
  std::string row_;
};

}  // namespace report
