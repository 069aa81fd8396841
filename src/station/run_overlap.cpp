#include "station/run_overlap.h"

#include <algorithm>

#include "platform/dos/format.h"

namespace {

int64_t median(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return values[middle - 1] + (values[middle] - values[middle - 1]) / 2;
}

// "; label: 003 004", as many IDs as fit in the room left, then how many more.
std::string naming(const char* label, std::span<const std::string> ids, std::size_t room) {
  if (ids.empty()) return {};
  std::string text = std::string("; ") + label + ":";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string more = dos::format(" and %lu more", static_cast<unsigned long>(ids.size() - i));
    const bool last = i + 1 == ids.size();
    if (text.size() + 1 + ids[i].size() + (last ? 0 : more.size()) > room && i > 0) return text + more;
    text += " " + ids[i];
  }
  return text;
}

double seconds(int64_t ns) { return static_cast<double>(ns) / 1e9; }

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


std::string run_summary_line(std::span<const RunRecord> runs, std::span<const std::string> without,
                             int32_t test_length_ms) {
  std::vector<RunWindow> windows;
  std::vector<std::string> windowed;
  std::vector<int64_t> offsets;
  for (const RunRecord& run : runs) {
    if (run.offset_ns) offsets.push_back(*run.offset_ns);
    if (!run.start_ns || !run.end_ns) continue;
    windows.push_back({*run.start_ns, *run.end_ns});
    windowed.push_back(run.station);
  }
  if (windows.empty()) return {};
  int64_t longest = 0;
  for (const RunWindow& window : windows) longest = std::max(longest, window.end_ns - window.start_ns);
  const double of = test_length_ms > 0 ? test_length_ms / 1000.0 : seconds(longest);

  std::vector<std::string> apart;
  const std::vector<double> fractions = overlap_fractions(windows);
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    if (fractions[i] < overlap_named_below) apart.push_back(windowed[i]);
  }
  const bool all = apart.empty() && without.empty();
  std::string line = dos::format("%s%lu station%s ran together for %.2f of %g s", all ? "All " : "",
                                 static_cast<unsigned long>(windows.size()), windows.size() == 1 ? "" : "s",
                                 seconds(shared_ns(windows)), of);
  if (!offsets.empty()) {
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    line += dos::format(", started within %.1f ms", static_cast<double>(*high - *low) / 1e6);
  }
  line += naming("under 99 %", apart, run_summary_width - std::min(line.size(), run_summary_width));
  line += naming("no run record", without, run_summary_width - std::min(line.size(), run_summary_width));
  return line;
}
