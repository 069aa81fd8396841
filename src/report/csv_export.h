#pragma once
// CSV: one row per station record, the settings of its test beside it.

#include <cstdio>
#include <string>

#include "report/export_sink.h"

namespace report {

class CsvExport : public ExportSink {
 public:
  // Writes the row of column names at once.
  explicit CsvExport(std::FILE* out);
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;

 private:
  std::FILE* out_;
  std::string settings_;  // the cells every row of the section repeats
};

}  // namespace report
