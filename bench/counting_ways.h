#pragma once
// The ways a benchmark runs a load, each against its reference in the same
// round: as a station runs it (each operation timed, its series kept),
// without the series, and, for a load that times its operations, untimed;
// in an order that turns from round to round, so that a drift of the
// machine falls on every way.

#include <string>
#include <vector>

#include "comparison.h"
#include "loads/load_run.h"

namespace bench {

class CountingWays {
 public:
  CountingWays(const std::string& what, bool times_operations)
      : ways_{Comparison(what), Comparison(what + ", no series")} {
    if (times_operations) ways_.emplace_back(what + ", untimed");
  }

  template <typename Load, typename Reference>
  void round(int number, Load load, Reference reference) {
    const std::size_t count = ways_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t way = (static_cast<std::size_t>(number) + i) % count;
      record_series = way == 0;
      time_operations = way != 2;
      ways_[way].round(number, load, reference);
    }
    record_series = time_operations = true;
    series_cost_.push_back(ratio(ways_[0].last_ratio(), ways_[1].last_ratio()));
    if (count > 2) timing_cost_.push_back(ratio(ways_[1].last_ratio(), ways_[2].last_ratio()));
  }

  // Each way's ratio, then what the series costs and what the timing costs:
  // per round, one way's ratio to the reference over the other's, the
  // median and the spread over the rounds.
  void report(const char* unit, double target, const char* note = "") {
    for (Comparison& way : ways_) way.report(unit, target, note);
    print_cost("series/no series", series_cost_);
    if (!timing_cost_.empty()) print_cost("timed/untimed", timing_cost_);
  }

 private:
  static void print_cost(const char* what, const std::vector<double>& rounds) {
    constexpr double target = 0.98;
    const Spread cost = spread_of(rounds);
    std::printf("%-52s %s %.3f [%.3f-%.3f] (target >= %.2f)%s\n", "", what, cost.median, cost.low, cost.high, target,
                cost.median >= target ? "" : "  BELOW TARGET");
    std::fflush(stdout);
  }

  std::vector<Comparison> ways_;
  std::vector<double> series_cost_, timing_cost_;
};

}  // namespace bench
