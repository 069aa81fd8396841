#include "report/section_summary.h"

#include <utility>

namespace report {

void SectionSummary::section(const SectionHeader&) { current_.clear(); }

void SectionSummary::record(const SectionHeader& header, const StationRecord& record) {
  // Only the test that may be chosen keeps its records.
  if (chosen_test_ == 0 || chosen_test_ == header.number) {
    current_.push_back({record.station, record.fields[throughput]});
  }
}

void SectionSummary::section_end(const SectionHeader& header, const std::optional<SectionTotals>& totals) {
  tests_.push_back({header.number, header.kind, totals});
  const bool wanted = chosen_test_ == 0 ? totals && totals->count > 0 : chosen_test_ == header.number;
  if (wanted) chosen_ = ChosenTest{header, std::move(current_)};
  current_.clear();
}

}  // namespace report
