#pragma once
// JSON: one object per test section with its settings, its records, the
// totals of the statistics report and how the stations' throughputs spread;
// with a runs file, each record's run and how the test's stations ran together;
// with a series file, each test's timeline.
// Our own writer, so that every number is written as the record holds it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/export_sink.h"
#include "report/run_sections.h"
#include "report/series_sections.h"
#include "report/units.h"
#include "report/write_out.h"

namespace report {

class JsonExport : public ExportSink {
 public:
  // Opens the document at once; finish() closes it.
  JsonExport(std::FILE* out, std::string_view raw_name, const ByteUnit& unit, const RunSections* runs = nullptr,
             const SeriesSections* series = nullptr);
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  void finish();

 private:
  void put();
  // The runs and the timeline of the section, where there are any, and its closing brace.
  void end_section(const SectionHeader& header);

  std::FILE* out_;
  WriteOut write_out_;
  const ByteUnit& unit_;
  const RunSections* runs_;
  const SectionRuns* section_runs_ = nullptr;
  const SeriesSections* series_;
  std::string text_;
  bool first_section_ = true;
  bool first_record_ = true;
};

// What every document names itself by: "tessaron-report 2.10".
std::string report_version();
// The instant, nanoseconds since the epoch, as ISO 8601 local time to the
// millisecond with the zone's offset: "2026-12-25T12:37:32.004+01:00".
std::string iso_instant(int64_t ns);

// A JSON string: valid UTF-8 passes, any other byte is taken as the
// Latin-1 character of its value, control characters are escaped.
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);
// A record's number: as the record holds it, or a string of its text when it is not finite.
void append_json_number(std::string& out, const RecordNumber& number);
// "key": value pairs of one object, with the comma before every pair but the first.
class JsonFields {
 public:
  // first: the pairs open the object; else they follow others already written.
  explicit JsonFields(std::string& out, bool first = true) : out_(out), first_(first) {}
  // The key, one of the program's own names; its value is appended next.
  std::string& key(std::string_view key);
  void fixed3(std::string_view key, const std::optional<double>& value);  // null when none
  void significant3(std::string_view key, const std::optional<double>& value);
 private:
  std::string& out_;
  bool first_;
};

}  // namespace report
