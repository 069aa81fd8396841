/*
 * Lays the series of one test's stations on a common set of time bins and derives totals, rates
 * per bin, stalls and slow stations from them. The grid holds a rate only where a station's window
 * covers enough of the bin, and both searches go by that: a station without a rate in a bin counts
 * neither for nor against a finding there. timeline_of builds the grid once and hands it to both
 * searches, and the text functions put the results into words.
 */
#include "report/timeline.h"

#include <algorithm>
#include <map>

#include "report/test_figures.h"
#include "screen/progress_line.h"

namespace report {
namespace {

constexpr double second_ns = 1e9;
// Of its bin a window must cover for a station's rate in it to count.
constexpr double judged_share = 0.9;
constexpr double stalled_below = 0.1;
constexpr double below_others_share = 0.5;

double moved(const SeriesBin& bin, bool tasks) {
  return static_cast<double>(tasks ? bin.operations : bin.read_bytes + bin.written_bytes);
}

// How much of the bin the station's window covers, in seconds.
double covered_s(const LoadSeries& station, const SeriesPlace& place) {
  // A window that starts at 0.3 s covers 0.7 s of the bin from 0 to 1, too little for a rate.
  // Where window and bin do not meet, the difference is negative and becomes 0.
  const double low = std::max(static_cast<double>(place.second) * second_ns, static_cast<double>(station.start_ns));
  const double high = std::min(static_cast<double>(place.end()) * second_ns, static_cast<double>(station.end_ns));
  return std::max(high - low, 0.0) / second_ns;
}

// Takes a copy because spread_of reorders its input. The list must not be empty: there would be no
// spread to take the median from.
double median_of(std::vector<double> values) { return spread_of(values)->median; }

// Each station's rate in each bin of the test where its window covers the bin.
struct Grid {
  std::vector<SeriesPlace> places;
  std::vector<std::vector<std::optional<double>>> rates;  // [station][place]
  std::vector<std::vector<double>> per_s;                 // [station][place]: moved over the bin's width
};

Grid grid_of(const SectionSeries& series, bool tasks) {
  // Keyed by start second, so the map both merges the stations' bins and sorts them by time; of
  // several places with the same start the first is kept.
  std::map<int64_t, SeriesPlace> places;
  for (const LoadSeries& station : series.stations) {
    for (const SeriesBin& bin : station.bins) places.emplace(bin.place.second, bin.place);
  }
  Grid grid;
  std::map<int64_t, std::size_t> index;
  for (const auto& [second, place] : places) {
    index[second] = grid.places.size();
    grid.places.push_back(place);
  }
  for (const LoadSeries& station : series.stations) {
    std::vector<std::optional<double>>& rates = grid.rates.emplace_back(grid.places.size());
    std::vector<double>& per_s = grid.per_s.emplace_back(grid.places.size());
    for (const SeriesBin& bin : station.bins) {
      const std::size_t at = index[bin.place.second];
      per_s[at] = moved(bin, tasks) / static_cast<double>(bin.place.seconds);
      const double covered = covered_s(station, bin.place);
      // 95 bytes in a 1 s bin of which 0.95 s is covered give a rate of 100, but 95 in per_s. The
      // rate compares stations fairly, while per_s can be added up over them.
      if (covered >= judged_share * static_cast<double>(bin.place.seconds)) rates[at] = moved(bin, tasks) / covered;
    }
  }
  return grid;
}

// Runs of consecutive places where the test holds, each of them, as from, width.
template <typename Holds>
std::vector<std::pair<std::size_t, std::size_t>> runs_where(const Grid& grid, Holds holds) {
  // The second number of a pair is the place after the last one: places 3, 4 and 5 give (3, 6).
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t p = 0; p < grid.places.size(); ++p) {
    if (!holds(p)) continue;
    // A gap in time ends a run even between neighbouring places. The tests before it make p at
    // least 1, so p - 1 is in range.
    const bool goes_on = !runs.empty() && runs.back().second == p && grid.places[p - 1].end() == grid.places[p].second;
    if (goes_on) ++runs.back().second;
    else runs.emplace_back(p, p + 1);
  }
  return runs;
}

int64_t run_seconds(const Grid& grid, std::pair<std::size_t, std::size_t> run) {
  return grid.places[run.second - 1].end() - grid.places[run.first].second;
}

std::string seconds_from(int64_t seconds, int64_t from) {
  return std::to_string(seconds) + " s from " + clock_time(from);
}

void find_stalls(const SectionSeries& series, const Grid& grid, Timeline& timeline) {
  std::vector<std::optional<double>> medians;
  for (const auto& rates : grid.rates) {
    std::vector<double> judged;
    for (const std::optional<double>& rate : rates) {
      if (rate) judged.push_back(*rate);
    }
    // A station without a median has no rate in any place either, so the stall test below never
    // reads the missing value.
    medians.push_back(judged.empty() ? std::nullopt : std::optional(median_of(judged)));
  }
  const auto judged_at = [&](std::size_t p) {
    std::vector<std::size_t> stations;
    for (std::size_t s = 0; s < grid.rates.size(); ++s) {
      if (grid.rates[s][p]) stations.push_back(s);
    }
    return stations;
  };
  const auto stalled = [&](std::size_t p) {
    const std::vector<std::size_t> stations = judged_at(p);
    // The check for an empty list is needed because all_of holds for no stations at all.
    return !stations.empty() && std::all_of(stations.begin(), stations.end(), [&](std::size_t s) {
      // With a median of 200 a rate of 19 is a stall and 20 is not. No rate is below a tenth of a
      // median of 0, so a station with that median keeps every place where it has a rate from
      // being a stall.
      return *grid.rates[s][p] < stalled_below * *medians[s];
    });
  };
  for (const auto& run : runs_where(grid, stalled)) {
    TimelineRun stall;
    stall.from_s = grid.places[run.first].second;
    stall.seconds = run_seconds(grid, run);
    const std::vector<std::size_t> stations = judged_at(run.first);
    stall.stations = stations.size();
    const std::string held = stations.size() == 1 ? "station " + series.stations[stations[0]].station
                                                  : "all " + std::to_string(stations.size()) + " stations";
    if (stations.size() == 1) stall.station = series.stations[stations[0]].station;
    stall.text = held + " stalled " + seconds_from(stall.seconds, stall.from_s);
    timeline.stalls.push_back(std::move(stall));
  }
}

void find_below_others(const SectionSeries& series, const Grid& grid, Timeline& timeline) {
  for (std::size_t s = 0; s < grid.rates.size(); ++s) {
    const auto below = [&](std::size_t p) {
      if (!grid.rates[s][p]) return false;
      std::vector<double> others;
      for (std::size_t o = 0; o < grid.rates.size(); ++o) {
        if (o != s && grid.rates[o][p]) others.push_back(*grid.rates[o][p]);
      }
      // Others at 100, 200 and 300 have the median 200, so a rate of 99 is below and 100 is not. A
      // station alone in a place is never below.
      return !others.empty() && *grid.rates[s][p] < below_others_share * median_of(others);
    };
    for (const auto& run : runs_where(grid, below)) {
      TimelineRun slow;
      slow.from_s = grid.places[run.first].second;
      slow.seconds = run_seconds(grid, run);
      // Compares the run's length on the clock, not its number of places; short runs parted by a
      // gap are not added together.
      if (slow.seconds < below_others_seconds) continue;
      slow.station = series.stations[s].station;
      slow.text = "station " + slow.station + " below half the others' median for " +
                  seconds_from(slow.seconds, slow.from_s);
      timeline.below_others.push_back(std::move(slow));
    }
  }
  // The runs were collected station by station. The stable sort orders them by start and keeps the
  // series' station order for equal starts.
  std::stable_sort(timeline.below_others.begin(), timeline.below_others.end(),
                   [](const TimelineRun& a, const TimelineRun& b) { return a.from_s < b.from_s; });
}

}  // namespace

Timeline timeline_of(const SectionSeries& series, bool tasks) {
  Timeline timeline;
  for (const LoadSeries& station : series.stations) {
    StationTotals& totals = timeline.stations.emplace_back();
    totals.station = station.station;
    for (const SeriesBin& bin : station.bins) {
      totals.read_bytes += bin.read_bytes;
      totals.written_bytes += bin.written_bytes;
      totals.operations += bin.operations;
    }
    timeline.read_bytes += totals.read_bytes;
    timeline.written_bytes += totals.written_bytes;
    timeline.operations += totals.operations;
  }
  const Grid grid = grid_of(series, tasks);
  for (std::size_t p = 0; p < grid.places.size(); ++p) {
    TimelineSecond second;
    second.place = grid.places[p];
    bool covered = false;
    for (std::size_t s = 0; s < grid.rates.size(); ++s) {
      // Added before the check for a rate, so partly covered bins count in the sum while the
      // slowest and fastest leave them out.
      second.all_per_s += grid.per_s[s][p];
      if (!grid.rates[s][p]) continue;
      covered = true;
      second.slowest_per_s = std::min(second.slowest_per_s.value_or(*grid.rates[s][p]), *grid.rates[s][p]);
      second.fastest_per_s = std::max(second.fastest_per_s.value_or(*grid.rates[s][p]), *grid.rates[s][p]);
    }
    // A bin in which no station has a rate gets no entry, though what was moved in it is in the
    // totals above.
    if (covered) timeline.seconds.push_back(second);
  }
  find_stalls(series, grid, timeline);
  find_below_others(series, grid, timeline);
  return timeline;
}

std::string findings_text(const Timeline& timeline) {
  std::string text;
  for (const std::vector<TimelineRun>* runs : {&timeline.stalls, &timeline.below_others}) {
    for (const TimelineRun& run : *runs) text += (text.empty() ? "" : "; ") + run.text;
  }
  return text;
}

std::string moved_text(const Timeline& timeline, bool tasks) {
  const std::size_t n = timeline.stations.size();
  std::string line = std::to_string(n) + " station" + (n == 1 ? "" : "s") + ", ";
  if (tasks) {
    line += std::to_string(timeline.operations) + " tasks";
  } else {
    line += std::to_string(timeline.read_bytes) + " bytes read, " + std::to_string(timeline.written_bytes) +
            " bytes written in " + std::to_string(timeline.operations) + " operations";
  }
  return line;
}

std::string timeline_line(const Timeline& timeline, bool tasks) {
  const std::string findings = findings_text(timeline);
  // The findings hold both lists, so "no stall" also means that no station was below the others
  // for long enough.
  return moved_text(timeline, tasks) + "; " + (findings.empty() ? "no stall" : findings);
}

}  // namespace report
