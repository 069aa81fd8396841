#pragma once
// The short table on standard output: one line per test, and on request the
// stations of one test.

#include <cstdio>

#include "report/export_sink.h"
#include "report/section_summary.h"

namespace report {

class PlainTable : public ExportSink {
 public:
  explicit PlainTable(std::FILE* out) : out_(out) {}
  void section_end(const SectionHeader& header, const std::optional<SectionTotals>& totals) override;

 private:
  std::FILE* out_;
  bool headed_ = false;
};

void print_stations(std::FILE* out, const ChosenTest& test);

}  // namespace report
