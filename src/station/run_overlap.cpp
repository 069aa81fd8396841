/*
 * Measures how far the stations' run windows coincided and words the result as one screen line.
 * run_summary_line gathers windows and clock offsets from the records, lets the functions before
 * it work out the shared time, each window's fraction and the clock bound, then tries ever shorter
 * wordings until the line fits with every station named. Nothing is kept between calls.
 */
#include "station/run_overlap.h"

#include <algorithm>
#include <optional>

#include "platform/dos/format.h"

namespace {

// Sorts its own copy. The list must not be empty, or the even case would index before its start.
// That case adds half the difference to the lower value, so no large sum can overflow: 10 and 15
// give 12.
int64_t median(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return values[middle - 1] + (values[middle] - values[middle - 1]) / 2;
}

// The line's words, and shorter ones for when stations must be named in
// the room the screen leaves, or when many stations leave no room.
struct Wording {
  const char* head;  // "All " or nothing, the count, its plural, the seconds together, the length
  const char* spread;
  const char* bound;
  const char* apart;
  const char* without;
};
// Ordered from the fullest wording to the shortest, as the first that fits is taken. Each head
// must accept the same arguments in the same order, since one call formats them all.
constexpr Wording wordings[] = {
    {"%s%lu station%s ran together for %.2f of %s s", ", started within %.1f ms", ", clocks +-%.1f ms", "under 99 %",
     "no run record"},
    {"%s%lu station%s together %.2f of %s s", ", started within %.1f ms", ", clocks +-%.1f ms", "<99 %", "no run"},
    {"%s%lu station%s together %.2f of %s s", ", within %.1f ms", ", clocks +-%.1f ms", "<99 %", "no run"},
    {"%s%lu station%s together %.2f of %s s", ", within %.1f ms", " +-%.1f ms", "<99 %", "no run"},
};
// Only where even the shortest words above overrun the width, which would
// cut the names' count off: the stations' word goes instead.
constexpr Wording cramped = {"%s%lu%.0s together %.2f of %s s", ", within %.1f ms", " +-%.1f ms", "<99 %", "no run"};

// "; label: 003 004", as many IDs as fit in the room left, then how many
// more; only the count where not even one fits with it. whole turns false
// when not every ID is there.
std::string naming(const char* label, std::span<const std::string> ids, std::size_t room, bool& whole) {
  if (ids.empty()) return {};
  std::string text = std::string("; ") + label + ":";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::size_t left = ids.size() - i - 1;
    const std::string more = left == 0 ? "" : dos::format(" and %lu more", static_cast<unsigned long>(left));
    // An ID is added only if the count of those after it fits too, so stopping at the next one
    // still leaves room for that count. With label "no run", room 25 and IDs 003 004 005, the
    // first needs 9 + 4 + 11 = 24 and goes in; the second would need 28, so the result is "; no
    // run: 003 and 2 more".
    if (text.size() + 1 + ids[i].size() + more.size() > room) {
      whole = false;
      if (i == 0) return dos::format("; %s: %lu", label, static_cast<unsigned long>(ids.size()));
      return text + dos::format(" and %lu more", static_cast<unsigned long>(ids.size() - i));
    }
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
  // Windows 0 to 10 and 4 to 12 share 10 - 4 = 6; 0 to 3 and 5 to 9 give -2, which counts as 0.
  return std::max<int64_t>(0, earliest_end - latest_start);
}

std::vector<double> overlap_fractions(std::span<const RunWindow> windows) {
  if (windows.empty()) return {};
  std::vector<int64_t> starts, ends;
  for (const RunWindow& window : windows) {
    starts.push_back(window.start_ns);
    ends.push_back(window.end_ns);
  }
  // The two medians are taken separately, so the typical window need not be any one station's.
  const int64_t typical_start = median(starts), typical_end = median(ends);
  std::vector<double> fractions;
  for (const RunWindow& own : windows) {
    const int64_t from = std::max(own.start_ns, typical_start), to = std::min(own.end_ns, typical_end);
    const int64_t length = own.end_ns - own.start_ns;
    // A window without length cannot be divided by; it counts as wholly covered when it lies
    // within the typical window.
    if (length <= 0) {
      fractions.push_back(from <= to ? 1.0 : 0.0);
      continue;
    }
    // With windows of 0 to 60, 0 to 60 and 6 to 66 s the typical one is 0 to 60, so the third gets
    // 54 / 60 = 0.9 and the others 1.
    fractions.push_back(static_cast<double>(std::max<int64_t>(0, to - from)) / static_cast<double>(length));
  }
  return fractions;
}

std::optional<int64_t> start_bound_ns(std::span<const RunRecord> runs) {
  // -1 stands for no bound yet. Bounds of 3, 5 and 4 ms leave 5 and 4, so the result is 9 ms; a
  // single bound is returned as it is.
  int64_t largest = -1, second = -1;
  for (const RunRecord& run : runs) {
    // A bound without an offset is left out, because the spread it qualifies is taken over
    // offsets.
    if (!run.offset_ns || !run.bound_ns) continue;
    if (*run.bound_ns > largest) {
      second = largest;
      largest = *run.bound_ns;
    } else if (*run.bound_ns > second) {
      second = *run.bound_ns;
    }
  }
  if (largest < 0) return std::nullopt;
  return largest + std::max<int64_t>(second, 0);
}

std::string run_summary_line(std::span<const RunRecord> runs, std::span<const std::string> without,
                             int32_t test_length_ms, std::size_t width) {
  std::vector<RunWindow> windows;
  std::vector<std::string> windowed;
  std::vector<int64_t> offsets;
  for (const RunRecord& run : runs) {
    // Taken before the window check, so a run without a whole window still counts towards the
    // spread of starts.
    if (run.offset_ns) offsets.push_back(*run.offset_ns);
    if (!run.start_ns || !run.end_ns) continue;
    windows.push_back({*run.start_ns, *run.end_ns});
    // Grows in step with windows, so that index i below means the same station in windows,
    // fractions and windowed.
    windowed.push_back(run.station);
  }
  if (windows.empty()) return {};
  int64_t longest = 0;
  for (const RunWindow& window : windows) longest = std::max(longest, window.end_ns - window.start_ns);
  const std::string of =
      test_length_ms > 0 ? dos::format("%g", test_length_ms / 1000.0) : dos::format("%.2f", seconds(longest));

  std::vector<std::string> apart;
  const std::vector<double> fractions = overlap_fractions(windows);
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    if (fractions[i] < overlap_named_below) apart.push_back(windowed[i]);
  }
  const bool all = apart.empty() && without.empty();
  const double together = seconds(shared_ns(windows));
  std::optional<double> spread_ms;
  if (!offsets.empty()) {
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    spread_ms = static_cast<double>(*high - *low) / 1e6;
  }
  const std::optional<int64_t> bound = start_bound_ns(runs);
  bool whole = true;
  const auto said = [&](const Wording& words) {
    // naming can only turn this false, so each attempt must start afresh.
    whole = true;
    std::string line = dos::format(words.head, all ? "All " : "", static_cast<unsigned long>(windows.size()),
                                   windows.size() == 1 ? "" : "s", together, of.c_str());
    if (spread_ms) line += dos::format(words.spread, *spread_ms);
    if (spread_ms && bound) line += dos::format(words.bound, static_cast<double>(*bound) / 1e6);
    // The room is capped at zero: an unsigned subtraction would wrap to a huge room once the line
    // is over the width.
    line += naming(words.apart, apart, width - std::min(line.size(), width), whole);
    line += naming(words.without, without, width - std::min(line.size(), width), whole);
    return line;
  };
  std::string line;
  for (const Wording& words : wordings) {
    line = said(words);
    // If no wording names every station within the width, the line keeps the last one, with counts
    // in place of the names left out.
    if (line.size() <= width && whole) break;
  }
  if (line.size() > width) line = said(cramped);
  // Last resort, when even the cramped wording is too long: the end of the line is cut off.
  if (line.size() > width) line.resize(width);
  return line;
}
