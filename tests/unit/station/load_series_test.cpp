/*
 * A load series is written as a head line of named fields followed by one line for each bin, and
 * parsed back. The first test compares the text with its expected form and writes the parsed
 * series again, which must give the same text. The second feeds malformed text to the parser and
 * checks the exact reason it gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "station/load_series.h"

namespace {

// A run that ends at 1.5 s from its origin, so its bins stand at the seconds 0 and 1.
LoadSeries two_seconds() {
  LoadSeries series;
  series.station = "a01";
  series.instant_ns = 1'798'212'243'000'000'000;
  series.origin_ns = series.instant_ns;
  series.from_instant = true;
  series.start_ns = 200'000;
  series.end_ns = 1'500'000'000;
  // The second bin has no p50 or p99, which the text shows as two hyphens; a bin has both or
  // neither.
  series.bins = {{{0, 1}, 4096000, 8192, 1002, 90'000, 400'000}, {{1, 1}, 0, 0, 0, {}, {}}};
  return series;
}

// The text a station writes reads back as it was, with DOS line ends too.
TEST(LoadSeriesText, ReadsBackAsItWasWritten) {
  const std::string text = series_text(two_seconds());
  EXPECT_EQ(text,
            "a01\tinstant=1798212243.000000000\torigin=1798212243.000000000\tfrom=instant\tstart=0.000200000\t"
            "end=1.500000000\tbins=2\n0\t1\t4096000\t8192\t1002\t90000\t400000\n1\t1\t0\t0\t0\t-\t-\n");
  const std::string empty = "a01\tfrom=start\tstart=0.000000000\tend=0.000000000\tbins=0\n";
  std::string dos_empty = empty;
  // The carriage return goes in front of the final newline. The series is then written with a
  // plain newline, which is why each form is paired with the text expected back.
  dos_empty.insert(dos_empty.size() - 1, "\r");
  for (const auto& [form, written] : {std::pair{text, text}, std::pair{dos_empty, empty}}) {
    std::string why;
    const std::optional<LoadSeries> read = parse_series(form, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(series_text(*read), written);
  }
}

// What no station writes is no series, and says why.
TEST(LoadSeriesText, WhatNoStationWritesIsRefusedWithItsReason) {
  // The cases go on from here with the number of bins and their lines.
  const std::string head = "a01\tfrom=instant\tstart=0.000200000\tend=3.000000000\tbins=";
  // A first bin at second 1 is accepted, and the 0 after it is what gets refused, so bins must
  // rise but need not begin at 0. A p50 of 9 above a p99 of 5 is refused with the same words as a
  // missing p99.
  const struct {
    std::string text;
    std::string why;
  } cases[] = {
      {"", "it has no whole first line"},
      {head + "1\n0\t1\t0\t0\t0\t-\t-\n0\t1\t0\t0\t0\t-\t-\n", "it goes on after its last bin"},
      {head + "2\n0\t1\t0\t0\t0\t-\t-\n", "it ends before its last bin"},
      {head + "1\n0\t1\t0\t0\t0\t-\n", "it is no line of seven counts"},
      {head + "1\n0\t1\t-5\t0\t0\t-\t-\n", "it is no line of seven counts"},
      {head + "2\n1\t1\t0\t0\t0\t-\t-\n0\t1\t0\t0\t0\t-\t-\n", "its second 0 is not where a bin begins, after the one before it"},
      {head + "1\n7230\t1\t0\t0\t0\t-\t-\n", "its second 7230 is not where a bin begins, after the one before it"},
      {head + "1\n0\t1\t0\t0\t0\t5\t-\n", "its p50 and p99 do not go together"},
      {head + "1\n0\t1\t0\t0\t0\t9\t5\n", "its p50 and p99 do not go together"},
      {"a01\tfrom=instant\tstart=0.000200000\tbins=0\n", "it lacks its window, its second 0 or its number of bins"},
      {head + "99999999\n", "it lacks its window, its second 0 or its number of bins"},
      {"a01\tfrom=instant\tstart=2.000000000\tend=1.000000000\tbins=0\n", "its run ends before it starts"},
      {"a01\tfrom=instant\tstart=x\tend=1.000000000\tbins=0\n", "its start is no time"},
      {"a01\n", "it names no station and no fields"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(parse_series(c.text, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

}  // namespace
