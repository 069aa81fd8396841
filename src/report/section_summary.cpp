/*
 * Gathers one summary per test and the station values of a single test. Records collect in
 * current_ while a test is read; its section end either moves them into chosen_ or drops them.
 */
#include "report/section_summary.h"

#include <utility>

#include "report/units.h"

namespace report {

std::string shown_date(const SectionHeader& header) {
  if (header.date_iso.empty()) return header.date;
  std::string date = header.date_iso;
  // Index 10 is the separator between a ten-character date and the time, so a date_iso that is not
  // empty must be longer than that.
  date[10] = ' ';
  return date;
}

std::string comment_of(const SectionHeader& header) { return header.values[test_type_field - 1].value_or(""); }

std::string type_of(const SectionHeader& header) {
  const std::optional<std::string>& type = header.values[test_type_field];
  return type && !type->empty() ? *type : "unknown test type";
}

StationValue station_value(const SectionHeader& header, const StationRecord& record) {
  StationValue value{std::string(record.station), std::nullopt, "", false, record_iops(header.kind, record)};
  if (const std::optional<RecordNumber>& number = record.fields[throughput]) {
    value.throughput = number->value;
    value.text = std::string(number->text);
    value.json_text = number->json_text;
  }
  return value;
}

void SectionSummary::section(const SectionHeader&) { current_.clear(); }

void SectionSummary::record(const SectionHeader& header, const StationRecord& record) {
  // Only the test that may be chosen keeps its records.
  if (chosen_test_ == 0 || chosen_test_ == header.number) current_.push_back(station_value(header, record));
}

void SectionSummary::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  tests_.push_back({header.number, header.kind, shown_date(header), comment_of(header), figures});
  // With no test chosen, each later test with a count above 0 replaces the one before: counts of
  // 3, 5 and 0 leave the second.
  const bool wanted = chosen_test_ == 0 ? figures && figures->count > 0 : chosen_test_ == header.number;
  if (wanted) chosen_ = ChosenTest{header, std::move(current_), figures};
  // Also brings the vector back to a known empty state after the move.
  current_.clear();
}

}  // namespace report
