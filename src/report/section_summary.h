#pragma once
// What the charts and the plain table show: the figures of every test, and
// the station records of one test, the chosen one or else the last that has any.

#include <optional>
#include <string>
#include <vector>

#include "report/export_sink.h"

namespace report {

struct TestSummary {
  int number = 0;
  TestKind kind = TestKind::unknown;
  std::string date;  // yyyy-mm-dd hh:mm:ss, or as written when it is no date
  std::string comment;
  std::optional<TestFigures> figures;
};

struct StationValue {
  std::string station;
  std::optional<double> throughput;  // none: the record gave no number
  std::string text;                  // the throughput as the record holds it
  bool json_text = false;            // which is a JSON number
  std::optional<double> iops;
};

struct ChosenTest {
  SectionHeader header;
  std::vector<StationValue> stations;
  std::optional<TestFigures> figures;
};

// The test's date as the table and charts show it.
std::string shown_date(const SectionHeader& header);
std::string comment_of(const SectionHeader& header);
// "NIC Throughput", or "unknown test type".
std::string type_of(const SectionHeader& header);

class SectionSummary : public ExportSink {
 public:
  // chosen_test 0: the last test with records.
  explicit SectionSummary(int chosen_test) : chosen_test_(chosen_test) {}
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;

  const std::vector<TestSummary>& tests() const { return tests_; }
  // Empty when the file holds no such test.
  const std::optional<ChosenTest>& chosen() const { return chosen_; }

 private:
  int chosen_test_;
  std::vector<TestSummary> tests_;
  std::vector<StationValue> current_;
  std::optional<ChosenTest> chosen_;
};

// The station's values of a record.
StationValue station_value(const SectionHeader& header, const StationRecord& record);

}  // namespace report
