#include <gtest/gtest.h>

#include <vector>

#include "loads/series_recorder.h"

namespace {

constexpr int64_t s = 1'000'000'000;
constexpr int64_t origin = 5000 * s;

// The p50 and p99 a histogram of these times gives.
std::pair<int64_t, int64_t> percentiles(std::initializer_list<int64_t> times) {
  LatencyHistogram histogram;
  for (const int64_t ns : times) histogram.record(ns);
  return {histogram.percentile_ns(0.5), histogram.percentile_ns(0.99)};
}

SeriesBin bin(int64_t second, uint64_t read, uint64_t written, uint64_t operations,
              std::optional<std::pair<int64_t, int64_t>> latencies = std::nullopt) {
  SeriesBin made{series_bin_of(second), read, written, operations, {}, {}};
  if (latencies) made.p50_ns = latencies->first, made.p99_ns = latencies->second;
  return made;
}

// From the second the run started in; a read that took three seconds counts
// in the second it ended, and the seconds it spanned moved nothing. The
// run's histograms hold every operation all the same.
TEST(SeriesRecorder, EachOperationCountsInTheSecondItEnded) {
  SeriesRecorder series;
  series.begin(origin, origin + 2 * s + s / 2, true, 4096);
  series.read_ended(origin + 2 * s + s / 2 + 1000, 100'000);
  series.write_ended(origin + 3 * s - 1, 900'000);
  series.read_ended(origin + 3 * s, 200'000);
  series.read_ended(origin + 6 * s + 5, 3 * s);
  LatencyHistogram reads, writes;
  series.finish(reads, writes);
  EXPECT_EQ(series.bins(), (std::vector<SeriesBin>{bin(2, 4096, 4096, 2, percentiles({100'000, 900'000})),
                                                   bin(3, 4096, 0, 1, percentiles({200'000})), bin(4, 0, 0, 0),
                                                   bin(5, 0, 0, 0), bin(6, 4096, 0, 1, percentiles({3 * s}))}));
  EXPECT_EQ(reads.count(), 3u);
  EXPECT_EQ(writes.count(), 1u);
  EXPECT_EQ(reads.max_ns(), 3 * s);
}

// After two hours a bin holds a minute; an operation later than the longest
// test and an hour counts in the last bin, so a series has a bound.
TEST(SeriesRecorder, AfterTwoHoursBinsHoldAMinuteUpToTheirBound) {
  SeriesRecorder series;
  series.begin(origin, origin, true, 1);
  for (const int64_t at : {series_fine_seconds - 1, series_fine_seconds, series_fine_seconds + 59,
                           series_fine_seconds + 60, 10 * series_last_second}) {
    series.read_ended(origin + at * s + 1, 1000);
  }
  LatencyHistogram reads, writes;
  series.finish(reads, writes);
  const std::vector<SeriesBin>& bins = series.bins();
  ASSERT_EQ(bins.size(), series_most_bins());
  EXPECT_EQ(bins[series_fine_seconds - 1].place, (SeriesPlace{series_fine_seconds - 1, 1}));
  EXPECT_EQ(bins[series_fine_seconds].place, (SeriesPlace{series_fine_seconds, 60}));
  EXPECT_EQ(bins[series_fine_seconds].operations, 2u);
  EXPECT_EQ(bins[series_fine_seconds + 1].operations, 1u);
  EXPECT_EQ(bins.back().place, series_bin_of(series_last_second));
  EXPECT_EQ(bins.back().operations, 1u);
}

// The CPU load's tasks count in the second of the clock check that counted
// them; without a bin kept, the latencies still add up.
TEST(SeriesRecorder, TasksCountAtTheLoadsClockChecksAndAnUnkeptSeriesOnlyAddsUp) {
  SeriesRecorder tasks;
  tasks.begin(origin, origin + s / 10, true, 0);
  tasks.tasks_counted(origin + s / 5, 1);
  tasks.tasks_counted(origin + 9 * s / 10, 101);
  tasks.tasks_counted(origin + 2 * s, 201);
  LatencyHistogram reads, writes;
  tasks.finish(reads, writes);
  EXPECT_EQ(tasks.bins(), (std::vector<SeriesBin>{bin(0, 0, 0, 101), bin(1, 0, 0, 0), bin(2, 0, 0, 100)}));

  SeriesRecorder unkept;
  unkept.begin(origin, origin, false, 4096);
  for (int i = 0; i < 5; ++i) unkept.read_ended(origin + i * s, 1000);
  unkept.finish(reads, writes);
  EXPECT_FALSE(unkept.kept());
  EXPECT_TRUE(unkept.bins().empty());
  EXPECT_EQ(reads.count(), 5u);
}

}  // namespace
