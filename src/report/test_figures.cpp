/*
 * Works out how a test's throughputs spread, sorting the caller's vector in place; the values must
 * hold no NaN, which has no order.
 */
#include "report/test_figures.h"

#include <algorithm>
#include <cmath>

namespace report {

std::optional<Spread> spread_of(std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  Spread spread;
  spread.stations = values.size();
  spread.min = values.front();
  spread.max = values.back();
  const std::size_t middle = values.size() / 2;
  // Halved before adding, so two middle values near the largest double do not overflow.
  spread.median = values.size() % 2 == 1 ? values[middle] : values[middle - 1] / 2.0 + values[middle] / 2.0;
  double mean = 0.0;
  for (const double v : values) mean += v;
  mean /= static_cast<double>(values.size());
  double squares = 0.0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  const double deviation = std::sqrt(squares / static_cast<double>(values.size()));
  if (!std::isfinite(mean) || !std::isfinite(deviation)) return spread;
  // Equal values, all zeros included, give 0 here before the mean is tried as a divisor.
  if (deviation == 0.0) spread.variation = 0.0;
  else if (mean != 0.0) spread.variation = deviation / std::fabs(mean);
  return spread;
}

}  // namespace report
