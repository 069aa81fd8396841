#include "station/run_overlap.h"

#include <algorithm>

namespace {

int64_t median(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return values[middle - 1] + (values[middle] - values[middle - 1]) / 2;
}

}  // namespace

int64_t shared_ns(std::span<const RunWindow> windows) {
  if (windows.empty()) return 0;
  int64_t latest_start = windows.front().start_ns, earliest_end = windows.front().end_ns;
  for (const RunWindow& window : windows) {
    latest_start = std::max(latest_start, window.start_ns);
    earliest_end = std::min(earliest_end, window.end_ns);
  }
  return std::max<int64_t>(0, earliest_end - latest_start);
}

std::vector<double> overlap_fractions(std::span<const RunWindow> windows) {
  std::vector<double> fractions;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    std::vector<int64_t> starts, ends;
    for (std::size_t j = 0; j < windows.size(); ++j) {
      if (j == i) continue;
      starts.push_back(windows[j].start_ns);
      ends.push_back(windows[j].end_ns);
    }
    if (starts.empty()) {
      fractions.push_back(1.0);
      continue;
    }
    const RunWindow& own = windows[i];
    const int64_t from = std::max(own.start_ns, median(starts)), to = std::min(own.end_ns, median(ends));
    const int64_t length = own.end_ns - own.start_ns;
    if (length <= 0) {
      fractions.push_back(from <= to ? 1.0 : 0.0);
      continue;
    }
    fractions.push_back(static_cast<double>(std::max<int64_t>(0, to - from)) / static_cast<double>(length));
  }
  return fractions;
}
