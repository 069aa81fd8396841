#pragma once
// What the stations' series of one test tell together: second by second on
// one clock, the seconds in which every station stalled (moved less than a
// tenth of its own median), and the stations that moved less than half the
// median of the others for 3 s or more in a row. What a station moved is
// bytes read and written, or tasks for the CPU test. A station's rate in a
// second counts only where its run window covers nine tenths of it: the
// partial seconds at a window's ends are no stall.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/series_sections.h"

namespace report {

struct StationTotals {
  std::string station;
  uint64_t read_bytes = 0;
  uint64_t written_bytes = 0;
  uint64_t operations = 0;
};

// A run of seconds: a stall of every station, or one station below the others.
struct TimelineRun {
  int64_t from_s = 0;
  int64_t seconds = 0;
  std::size_t stations = 0;  // a stall: how many stations it held
  std::string station;       // below the others: which; a stall of one station: that one
  std::string text;          // "all 16 stations stalled 2 s from 0:42"
};

// One bin of the test's time: what all stations moved in it, per second,
// and the slowest and fastest rate of a station whose window covers it.
struct TimelineSecond {
  SeriesPlace place;
  double all_per_s = 0.0;
  std::optional<double> slowest_per_s;
  std::optional<double> fastest_per_s;
};

struct Timeline {
  std::vector<StationTotals> stations;   // in the series file's order
  std::vector<TimelineSecond> seconds;   // in time order, only where some station's window covers the bin
  std::vector<TimelineRun> stalls;       // in time order
  std::vector<TimelineRun> below_others; // in time order
  uint64_t read_bytes = 0, written_bytes = 0, operations = 0;
};

// A station under half the others' median counts once it lasts this long.
inline constexpr int64_t below_others_seconds = 3;

// tasks: the test counts tasks (CPU), not bytes.
Timeline timeline_of(const SectionSeries& series, bool tasks);

// Every stall and every station below the others, "; " between them; empty for none.
std::string findings_text(const Timeline& timeline);
// The stations and what they moved exactly: "4 stations, 98304000 bytes
// read, 0 bytes written in 24000 operations".
std::string moved_text(const Timeline& timeline, bool tasks);
// That and the findings: "...; no stall".
std::string timeline_line(const Timeline& timeline, bool tasks);

}  // namespace report
