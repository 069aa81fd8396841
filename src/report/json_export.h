#pragma once
// JSON: one object per test section with its settings, its records and the
// totals of the statistics report.

#include <cstdio>
#include <string_view>

#include "report/export_sink.h"

namespace report {

class JsonExport : public ExportSink {
 public:
  // Opens the document at once; finish() closes it.
  JsonExport(std::FILE* out, std::string_view raw_name);
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<SectionTotals>& totals) override;
  void finish();

 private:
  void put(std::string_view text);

  std::FILE* out_;
  bool first_section_ = true;
  bool first_record_ = true;
};

// A JSON string: valid UTF-8 passes, any other byte is taken as the
// Latin-1 character of its value, control characters are escaped.
std::string json_string(std::string_view text);

}  // namespace report
