#pragma once
// Two tests side by side, station by station: the stations of either, in the
// order the collection writes them, and the change from the first to the second.

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "report/export_sink.h"
#include "report/section_summary.h"
#include "report/units.h"

namespace report {

struct ComparedStation {
  std::string station;
  std::array<std::optional<StationValue>, 2> values;  // none: no record in that test
  std::optional<double> change_percent;
};

struct ComparedTest {
  int number = 0;
  std::optional<SectionHeader> header;  // none: the file holds no such test
  std::optional<TestFigures> figures;
};

struct Comparison {
  std::array<ComparedTest, 2> tests;
  std::vector<ComparedStation> stations;
  std::optional<double> total_change_percent;
};

// From the first value to the second, in per cent; none when either is no
// finite number or the first is 0.
std::optional<double> change_percent(const std::optional<double>& from, const std::optional<double>& to);

class ComparisonReader : public ExportSink {
 public:
  ComparisonReader(int first, int second, Diagnostics& diagnostics);
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  // Pairs the stations once the file is read.
  Comparison finish();

 private:
  Comparison comparison_;
  std::array<std::vector<std::pair<StationValue, std::size_t>>, 2> records_;  // with their lines
  Diagnostics& diagnostics_;
};

// Why the two tests cannot be compared, or empty.
std::string comparison_problem(const Comparison& comparison, int sections);

void print_comparison(std::FILE* out, const Comparison& comparison, const ByteUnit& unit);
void write_comparison_csv(std::FILE* out, const Comparison& comparison, const ByteUnit& unit);
void write_comparison_json(std::FILE* out, const Comparison& comparison, std::string_view raw_name,
                           const ByteUnit& unit);

}  // namespace report
