#pragma once
// The stations' series as --timeline exports them: one row per test,
// station and second in CSV, or the same rows in one JSON document with
// each test's stalls, stations below the others and exact totals; and those
// facts as the JSON export's "timeline" of a test.

#include <cstdio>
#include <string>
#include <string_view>

#include "report/export_sink.h"
#include "report/json_export.h"
#include "report/series_sections.h"
#include "report/units.h"

namespace report {

class TimelineExport : public ExportSink {
 public:
  // Opens the document (JSON) or writes the head row (CSV) at once.
  TimelineExport(std::FILE* out, bool json, std::string_view raw_name, const ByteUnit& unit,
                 const SeriesSections* series);
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  // Closes the JSON document.
  void finish();

 private:
  void put();

  std::FILE* out_;
  bool json_;
  const ByteUnit& unit_;
  const SeriesSections* series_;
  std::string text_;
  bool first_test_ = true;
};

// The test's "timeline" in the JSON export, null without a series: its
// stations, the exact bytes and operations of each and of all, its stalls
// and the stations below the others.
void append_timeline_json(std::string& out, const SectionSeries* series, TestKind kind);

// Whether --timeline FILE is written as JSON: by its extension, any case.
bool timeline_is_json(std::string_view name);

}  // namespace report
