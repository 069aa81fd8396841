#pragma once
// A load's throughput over time, in a file of its own beside the run file:
// for each second of its run window, counted from the common start instant
// (or, without one, from its own start), the bytes it read and wrote, its
// operations (tasks for the CPU load) and the p50 and p99 of that second's
// latencies. One-second bins for the first two hours, one-minute bins after.
//
// The text: a first line, the station ID and then "key=value" fields as a
// run record has them (instant, origin, from, start, end, bins), then one
// line per bin: "second\twidth\tread bytes\twritten bytes\toperations\tp50
// ns\tp99 ns", "-" for a latency of a second that timed nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int64_t series_fine_seconds = 7200;
inline constexpr int64_t series_coarse_width = 60;
// The longest test and an hour to spare; anything later counts in the last bin.
inline constexpr int64_t series_last_second = 9999 * 60 + 3600;

// A bin: its first second from second 0 and its width in seconds.
struct SeriesPlace {
  int64_t second = 0;
  int64_t seconds = 1;
  int64_t end() const { return second + seconds; }
  bool operator==(const SeriesPlace&) const = default;
};
// The bin that holds the second (0 up to series_last_second).
SeriesPlace series_bin_of(int64_t second);
// How many bins a series has at most.
std::size_t series_most_bins();

struct SeriesBin {
  SeriesPlace place;
  uint64_t read_bytes = 0;
  uint64_t written_bytes = 0;
  uint64_t operations = 0;
  std::optional<int64_t> p50_ns;
  std::optional<int64_t> p99_ns;
  bool operator==(const SeriesBin&) const = default;
};

struct LoadSeries {
  std::string station;
  std::optional<int64_t> instant_ns;  // the test's instant on the server's clock, which tells the test
  std::optional<int64_t> origin_ns;   // second 0 on the server's clock, where the station knew it
  bool from_instant = false;          // second 0 is the instant, else the run's own start
  int64_t start_ns = 0;               // the run window, from second 0
  int64_t end_ns = 0;
  std::vector<SeriesBin> bins;        // in time order, each second of the window in one
};

// The whole text, "\n" after each line.
std::string series_text(const LoadSeries& series);

// The first line, with the number of bin lines that follow it; empty, with
// the reason, when it is no series' first line.
std::optional<LoadSeries> parse_series_head(std::string_view line, std::size_t& bins, std::string& why);
// A bin line, following the bin before it (none for the first).
std::optional<SeriesBin> parse_series_bin(std::string_view line, const SeriesBin* before, std::string& why);
// A whole text as series_text writes it (line ends "\n" or "\r\n").
std::optional<LoadSeries> parse_series(std::string_view text, std::string& why);
