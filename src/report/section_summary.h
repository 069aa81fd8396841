#pragma once
// What the chart and the plain table show: the totals of every test, and the
// station records of one test, the chosen one or else the last that has any.

#include <string>
#include <optional>
#include <vector>

#include "report/export_sink.h"

namespace report {

struct TestTotals {
  int number = 0;
  TestKind kind = TestKind::unknown;
  std::optional<SectionTotals> totals;
};

struct StationBar {
  std::string station;
  std::optional<double> throughput;
};

struct ChosenTest {
  SectionHeader header;
  std::vector<StationBar> stations;
};

class SectionSummary : public ExportSink {
 public:
  // chosen_test 0: the last test with records.
  explicit SectionSummary(int chosen_test) : chosen_test_(chosen_test) {}
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<SectionTotals>& totals) override;

  const std::vector<TestTotals>& tests() const { return tests_; }
  // Empty when the file holds no such test.
  const std::optional<ChosenTest>& chosen() const { return chosen_; }

 private:
  int chosen_test_;
  std::vector<TestTotals> tests_;
  std::vector<StationBar> current_;
  std::optional<ChosenTest> chosen_;
};

}  // namespace report
