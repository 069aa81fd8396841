#pragma once
// How the total grows with the stations: a sweep is a block of tests one
// after another whose headers agree in every setting (the date aside), run
// for groups of stations of different sizes, as a batch run does it. Its
// tests are ordered by their stations; at each number of stations the
// total, the spread over the stations and the tail of their latencies, and
// the count after which more stations hardly raised the total.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/export_sink.h"
#include "report/report_options.h"
#include "report/run_sections.h"
#include "report/units.h"

namespace report {

// Less than this over the previous count, and more stations no longer pay.
inline constexpr double saturation_gain_percent = 10.0;

// What a sweep's totals and spread are given in.
struct SweepUnit {
  std::string name;   // "MB/s", "MiB/s", "tasks/s" or "bits/s"
  double per_record_unit = 1.0;  // one unit of the record in it
};
SweepUnit sweep_unit(TestKind kind, const ByteUnit& unit);

struct ScalingPoint {
  int stations = 0;               // records of each of its tests
  std::vector<int> tests;         // in the file's order
  double total = 0.0;             // the mean of its tests' totals
  std::optional<double> gain_percent;        // over the previous count
  std::optional<double> efficiency_percent;  // of the ideal: the first point's total per station, times the stations
  std::optional<Spread> per_station;         // over every station record of its tests
  std::optional<double> read_p99_us;   // of every station's reads of its tests, merged; none without runs
  std::optional<double> write_p99_us;
};

struct Sweep {
  int number = 0;         // from 1, as the outputs list them
  SectionHeader header;   // of its first test
  SweepUnit unit;
  std::vector<int> tests;
  std::vector<ScalingPoint> points;  // fewest stations first
  // The point after which adding stations raised the total by less than
  // saturation_gain_percent; none when every step raised it by more.
  std::optional<std::size_t> saturation;
};

// Gathers what a scaling needs of each test, as the file is read.
class ScalingReader : public ExportSink {
 public:
  explicit ScalingReader(const TestSelection& tests) : tests_(tests) {}
  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;

  // The sweeps of the file: without named tests, each block that holds
  // tests of two numbers of stations or more; with them, each block of the
  // tests named.
  std::vector<Sweep> sweeps(const RunSections* runs, const ByteUnit& unit) const;

 private:
  struct Test {
    SectionHeader header;
    std::optional<TestFigures> figures;
    std::vector<double> throughputs;  // finite ones
  };
  const TestSelection& tests_;
  std::vector<Test> read_;
  std::vector<double> current_;
};

// "1-4", "2, 5-7".
std::string test_list(const std::vector<int>& tests);
// "Sweep 1: tests 1-4, NIC Throughput, "Batch Run"", for the table and the chart.
std::string sweep_title(const Sweep& sweep);

}  // namespace report
