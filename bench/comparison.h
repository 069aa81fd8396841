#pragma once
// A load measured against its reference tool in rounds, back to back.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median of the rounds' values and their spread, lowest to highest.
struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

inline Spread spread_of(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

inline double ratio(double value, double reference) { return reference > 0 ? value / reference : 0.0; }

struct Pair {
  double load = 0;
  double reference = 0;
  double ratio() const { return bench::ratio(load, reference); }
};

// Measured back to back, in alternating order from round to round, so that a
// drift of the machine falls on both; the round with the median ratio is
// shown, and the spread of the ratios over the rounds.
class Comparison {
 public:
  explicit Comparison(std::string what) : what_(std::move(what)) {}
  template <typename Load, typename Reference>
  void round(int number, Load load, Reference reference) {
    Pair pair;
    if (number % 2 == 0) {
      pair.load = load();
      pair.reference = reference();
    } else {
      pair.reference = reference();
      pair.load = load();
    }
    pairs_.push_back(pair);
  }
  // The ratio of the round measured last.
  double last_ratio() const { return pairs_.empty() ? 0.0 : pairs_.back().ratio(); }
  // The ratio of the round in the middle.
  double median_ratio() {
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.ratio() < b.ratio(); });
    return pairs_.empty() ? 0.0 : pairs_[pairs_.size() / 2].ratio();
  }
  void report(const char* unit, double target, const char* note = "") {
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.ratio() < b.ratio(); });
    const Pair& median = pairs_[pairs_.size() / 2];
    std::printf("%-52s load %12.0f %s  reference %12.0f %s  ratio %.3f [%.3f-%.3f] (target >= %.2f)%s\n",
                what_.c_str(), median.load, unit, median.reference, unit, median.ratio(), pairs_.front().ratio(),
                pairs_.back().ratio(), target, note);
    std::fflush(stdout);
  }

 private:
  std::string what_;
  std::vector<Pair> pairs_;
};

}  // namespace bench
