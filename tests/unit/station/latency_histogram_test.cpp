/*
 * Random times are recorded in a histogram, and its figures are compared with those worked out
 * from the sorted samples themselves. Further tests pin the ends of its range and its text form,
 * which must read back to the same text. A run record carries such a histogram as one field of a
 * tab-separated line, so its tests follow the same path: fill, write, parse, write again and
 * compare, then refuse malformed lines with a reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "station/latency_histogram.h"
#include "station/run_record.h"

namespace {

// The time below which this fraction of the sorted samples lies, by nearest rank.
int64_t nearest_rank(const std::vector<int64_t>& sorted, double fraction) {
  // The rank counts from 1: for 200000 samples and 0.5 it is 100000, at index 99999. The lower
  // limit of 1 makes the fraction 0.0 give the first sample instead of an index below zero. The
  // samples must not be empty.
  const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(fraction * static_cast<double>(sorted.size()))));
  return sorted[rank - 1];
}

}  // namespace

// Whatever the times spread over, each percentile, the minimum and the mean
// lie within 1 % of the samples' own, and the standard deviation within 1 %
// of their mean (times within one bucket have none in the histogram).
TEST(LatencyHistogram, FiguresAgreeWithTheSamplesWithinOnePercent) {
  // The fixed seed repeats the same draws on each run. The spreads share this generator by
  // reference, so adding or reordering one changes the samples of those after it.
  std::mt19937_64 random(7);
  const struct {
    const char* what;
    std::function<int64_t()> draw;
  } spreads[] = {
      {"log-uniform from 1 us to 100 s", [&] { return static_cast<int64_t>(std::exp(std::uniform_real_distribution<double>(std::log(1e3), std::log(1e11))(random))); }},
      {"a LAN's reads: 400 us, a tail to 20 ms", [&] { return static_cast<int64_t>(4e5 + std::exponential_distribution<double>(1 / 2e5)(random) + (random() % 1000 == 0 ? 2e7 : 0)); }},
      {"one bucket's worth", [&] { return int64_t{131072} + static_cast<int64_t>(random() % 1024); }},
  };
  for (const auto& spread : spreads) {
    SCOPED_TRACE(spread.what);
    LatencyHistogram histogram;
    std::vector<int64_t> samples;
    for (int i = 0; i < 200000; ++i) samples.push_back(spread.draw());
    for (const int64_t sample : samples) histogram.record(sample);
    std::sort(samples.begin(), samples.end());
    EXPECT_EQ(histogram.count(), samples.size());
    // The maximum is kept exactly, so it is compared for equality, while the minimum below is
    // known only to its bucket and gets the 1 % margin.
    EXPECT_EQ(histogram.max_ns(), samples.back());
    for (const double fraction : {0.0, 0.5, 0.9, 0.99, 0.999, 1.0}) {
      const double exact = static_cast<double>(nearest_rank(samples, fraction));
      EXPECT_NEAR(static_cast<double>(histogram.percentile_ns(fraction)), exact, exact * 0.01) << fraction;
    }
    double sum = 0.0, squares = 0.0;
    for (const int64_t sample : samples) sum += static_cast<double>(sample);
    const double mean = sum / static_cast<double>(samples.size());
    for (const int64_t sample : samples) squares += (static_cast<double>(sample) - mean) * (static_cast<double>(sample) - mean);
    // This divides by one less than the count, as for the deviation of a sample.
    const double deviation = std::sqrt(squares / static_cast<double>(samples.size() - 1));
    EXPECT_NEAR(static_cast<double>(histogram.min_ns()), static_cast<double>(samples.front()), static_cast<double>(samples.front()) * 0.01);
    EXPECT_NEAR(histogram.mean_ns(), mean, mean * 0.01);
    // For the last spread the mean is near 131584 and the true deviation near 296. The margin of
    // about 1316 therefore accepts the 0 that a single bucket gives.
    EXPECT_NEAR(histogram.stddev_ns(), deviation, mean * 0.01);
  }
}

TEST(LatencyHistogram, TimesOutsideItsRangeCountAtItsEnds) {
  LatencyHistogram histogram;
  // An empty histogram answers 0 to each of these figures and does not divide by its count.
  EXPECT_EQ(histogram.percentile_ns(0.5), 0) << "nothing recorded";
  EXPECT_EQ(histogram.min_ns(), 0);
  EXPECT_EQ(histogram.mean_ns(), 0.0);
  EXPECT_EQ(histogram.stddev_ns(), 0.0);
  // Times below the range, zero and negative ones included, are counted at the low end and not
  // dropped. These three and the long one after them make the count of 4 checked last.
  for (const int64_t ns : {int64_t{0}, int64_t{-5}, int64_t{999}}) histogram.record(ns);
  EXPECT_EQ(histogram.percentile_ns(1.0), LatencyHistogram::lowest_ns);
  histogram.record(500'000'000'000);
  EXPECT_EQ(histogram.max_ns(), LatencyHistogram::highest_ns);
  EXPECT_EQ(histogram.percentile_ns(1.0), LatencyHistogram::highest_ns);
  EXPECT_EQ(histogram.count(), 4u);
}

TEST(LatencyHistogram, TextHoldsEveryCountAndOnlySoundTextIsRead) {
  LatencyHistogram histogram;
  for (const int64_t ns : std::vector<int64_t>{1'000, 1'003, 2'000'000, 2'000'001, 37'000'000'000}) histogram.record(ns);
  LatencyHistogram other;
  other.record(5'000);
  histogram.merge(other);
  const std::string text = histogram.text();
  // The parts are the count, the exact maximum and each used bucket's lower bound with its own
  // count. 1000 and 1003 share the bucket at 1000, the merged 5000 falls in the one at 4992, and 2
  // + 1 + 2 + 1 gives the 6 in front.
  EXPECT_EQ(text, "6/37000000000/1000:2,4992:1,1998848:2,36775657472:1");
  const std::optional<LatencyHistogram> read = LatencyHistogram::from_text(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), text);
  EXPECT_EQ(read->percentile_ns(0.5), histogram.percentile_ns(0.5));
  EXPECT_TRUE(LatencyHistogram::from_text("0/0/"));
  // The parts must agree with each other: 2/5000/1000:1 claims two times but lists one, and 1001
  // lies inside the bucket that begins at 1000, so it is no bucket's start.
  for (const char* broken : {"", "6/37000000000", "2/5000/1000:1", "1/5000/1001:1", "1/5000/1000:1,", "1/5000/x:1",
                             "1/200000000000/1000:1", "1/5000/1000:1;2000:1", "-1/5000/"}) {
    EXPECT_FALSE(LatencyHistogram::from_text(broken)) << broken;
  }
}

TEST(RunRecord, LineKeepsEveryFieldAndLeavesOutWhatTheRunHasNot) {
  RunRecord record;
  record.station = "a01";
  record.instant_ns = 1'798'212'243'033'307'037;
  record.offset_ns = -412'000;
  // The start is the instant plus the offset: 033307037 less 412000 gives 032895037 in the
  // nanoseconds.
  record.start_ns = 1'798'212'243'032'895'037;
  record.end_ns = 1'798'212'303'040'000'000;
  record.clock_ns = -3'700'000'412;
  record.bound_ns = 1'600'000;
  record.reads.emplace().record(450'000);
  record.through_cache = true;
  const std::string line = run_record_line(record);
  // Nanoseconds are written as seconds with nine decimals, and the sign is kept even when the
  // whole seconds are zero, as in -0.000412000. The reads show 450000 as the exact maximum and
  // 448512 as its bucket.
  EXPECT_EQ(line,
            "a01\tinstant=1798212243.033307037\toffset=-0.000412000\tstart=1798212243.032895037\t"
            "end=1798212303.040000000\tclock=-3.700000412\tbound=0.001600000\treads=1/450000/448512:1\tthrough_cache=yes");
  std::string why;
  const std::optional<RunRecord> read = parse_run_record(line + "\r\n", why);
  ASSERT_TRUE(read) << why;
  // Writing the parsed record again compares all its written fields at once; the line end added
  // for parsing must not come back.
  EXPECT_EQ(run_record_line(*read), line);
  EXPECT_FALSE(read->writes);
  // A false value is written out as no, which keeps it apart from a field the run has not.
  record.through_cache = false;
  EXPECT_TRUE(run_record_line(record).ends_with("\tthrough_cache=no"));

  // A later version's keys are passed over; a station's bare line has nothing but its ID.
  const std::optional<RunRecord> later = parse_run_record("002\tcolour=blue\toffset=0.000001000", why);
  ASSERT_TRUE(later) << why;
  EXPECT_EQ(later->offset_ns, 1000);
  ASSERT_TRUE(parse_run_record("003", why));
}

TEST(RunRecord, ALineThatIsNoRunRecordIsRefusedSayingWhy) {
  // A time needs all nine decimals, so 1.5 is refused. The one with fourteen nines has the right
  // form, but its nanoseconds, about 1e23, do not fit in 64 bits.
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"", "it names no station"},
      {"\tstart=1.000000000", "it names no station"},
      {"001\tstart", "its field \"start\" holds no \"=\""},
      {"001\tstart=1.5", "its start is no time"},
      {"001\toffset=--1.000000000", "its offset is no time"},
      {"001\tstart=99999999999999.000000000", "its start is no time"},
      {"001\treads=1/2/3", "its reads are no latency histogram"},
      {"001\tstart=2.000000000\tend=1.000000000", "its run ends before it starts"},
      {"001\tbound=-0.001000000", "its clock's bound is negative"},
      {"001\tthrough_cache=1", "its through_cache is neither yes nor no"},
      {"\xca\n\t\n\r\r\n", "its station holds a control character"},
  };
  for (const auto& c : cases) {
    // A fresh string for each line, so that a reason left from the line before cannot pass for
    // this one's; the first two expect the same words.
    std::string why;
    EXPECT_FALSE(parse_run_record(c.line, why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}
