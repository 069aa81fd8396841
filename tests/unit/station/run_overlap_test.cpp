#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "station/run_overlap.h"

namespace {

constexpr int64_t ms = 1'000'000;
constexpr int64_t at = 1'798'212'243'000'000'000;

// Start and end are relative to `at`. The offset is separate from the start, and leaving it out
// makes a record without one.
RunRecord run(const std::string& id, int64_t start_ms, int64_t end_ms, std::optional<int64_t> offset_ms = std::nullopt) {
  RunRecord record;
  record.station = id;
  record.start_ns = at + start_ms * ms;
  record.end_ns = at + end_ms * ms;
  if (offset_ms) record.offset_ns = *offset_ms * ms;
  return record;
}

// The line names whoever did not run with the others: a late start or an
// early end shows against the others' typical window, and does not drag a
// station that ran with the rest below 99 %.
TEST(RunSummaryLine, SaysHowLongAllRanTogetherAndNamesWhoRanApart) {
  const struct {
    const char* what;
    std::vector<RunRecord> runs;
    std::vector<std::string> without;
    int32_t length_ms;
    std::string line;
  } cases[] = {
      {"together",
       {run("001", 0, 60000, 0), run("002", 1, 60001, 1), run("003", 30, 60000, 30), run("004", 2, 60002, 2)},
       {},
       60000,
       "All 4 stations ran together for 59.97 of 60 s, started within 30.0 ms"},
      {"one started late",
       {run("001", 0, 60000, 0), run("002", 1200, 61200, 1200), run("003", 2, 60002, 2)},
       {},
       60000,
       "3 stations together 58.80 of 60 s, started within 1200.0 ms; <99 %: 002"},  // short words: the full ones overrun
      {"no instant, one without a run",
       {run("001", 0, 60000), run("003", 0, 60000)},
       {"002"},
       60000,
       "2 stations ran together for 60.00 of 60 s; no run record: 002"},
      {"windows that never met",
       {run("001", 0, 1000), run("002", 5000, 6000)},
       {},
       0,
       "2 stations ran together for 0.00 of 1.00 s; under 99 %: 001 002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run_summary_line(c.runs, c.without, c.length_ms), c.line);
  }
  EXPECT_EQ(run_summary_line({}, std::vector<std::string>{"001"}, 60000), "") << "no window: nothing to say";
}

TEST(RunSummaryLine, NamesAsManyAsFitTheScreenAndCountsTheRest) {
  std::vector<RunRecord> runs;
  std::vector<std::string> without;
  for (int i = 0; i < 40; ++i) runs.push_back(run(std::to_string(100 + i), 0, 60000, 0));
  for (int i = 0; i < 30; ++i) without.push_back(std::to_string(200 + i));
  const std::string line = run_summary_line(runs, without, 60000);
  EXPECT_EQ(line, "40 stations together 60.00 of 60 s, within 0.0 ms; no run: 200 201 and 28 more");
  runs[3] = run("103", 5000, 65000, 0);
  EXPECT_EQ(run_summary_line(runs, without, 60000), "40 stations together 55.00 of 60 s, within 0.0 ms; <99 %: 103; no run: 30");

  // A short run where one station ran apart and the clocks' bound is wide:
  // the count of those without a run is not cut off.
  std::vector<RunRecord> short_runs = {run("001", 20, 30, 0), run("C03", 0, 30, 0)};
  for (RunRecord& r : short_runs) r.bound_ns = 4200 * 1000;
  EXPECT_EQ(run_summary_line(short_runs, std::vector<std::string>{"002"}, 0),
            "2 together 0.01 of 0.03 s, within 0.0 ms +-8.4 ms; <99 %: C03; no run: 002");
}

// Each offset is off by up to its station's bound: the spread by up to the
// two largest bounds together. The line says both, in words that fit the
// screen's 78 columns at 1000 stations and the longest figures.
TEST(RunSummaryLine, GivesTheSpreadWithTheClocksBoundWithinTheScreen) {
  const struct {
    int stations;
    int64_t length_ms, spread_ms;
    std::vector<int64_t> bounds_us;
    std::string line;
  } cases[] = {
      {2, 60000, 0, {400, 1200}, "All 2 stations together 60.00 of 60 s, started within 0.0 ms, clocks +-1.6 ms"},
      {1, 60000, 0, {2500}, "All 1 station together 60.00 of 60 s, started within 0.0 ms, clocks +-2.5 ms"},
      {1000, 60000, 1, {900, 300, 700}, "All 1000 stations together 60.00 of 60 s, within 1.0 ms, clocks +-1.6 ms"},
      {1000, 1800000, 123, {12000, 9600},
       "All 1000 stations together 1800.00 of 1800 s, within 123.0 ms +-21.6 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<RunRecord> runs;
    for (int i = 0; i < c.stations; ++i) {
      runs.push_back(run(std::to_string(1000 + i), 0, c.length_ms, i == 0 ? c.spread_ms : 0));
      if (static_cast<std::size_t>(i) < c.bounds_us.size()) runs.back().bound_ns = c.bounds_us[i] * 1000;
    }
    const std::string line = run_summary_line(runs, {}, static_cast<int32_t>(c.length_ms));
    EXPECT_EQ(line, c.line);
    EXPECT_LE(line.size(), run_summary_width);
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(line, figures, std::regex(R"(within ([0-9]+\.[0-9]) ms(, clocks)? \+-([0-9]+\.[0-9]) ms$)")));
    EXPECT_DOUBLE_EQ(std::stod(figures[1]), static_cast<double>(c.spread_ms));
    EXPECT_GT(std::stod(figures[3]), 0.0);
  }
}

}  // namespace
