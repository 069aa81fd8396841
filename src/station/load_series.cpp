/*
 * Places seconds in bins and converts a load's series to and from its text form. parse_series
 * reads the head line first, because it tells how many bin lines must follow, then hands each line
 * to parse_series_bin with the bin before it, so that order and overlap can be checked. A parser
 * that fails returns nothing, and the checks made here put the reason in why. The head and bin
 * parsers also work on their own, for a caller that reads line by line.
 */
#include "station/load_series.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "station/run_record.h"

namespace {

template <typename Number>
bool whole_number(std::string_view text, Number& number) {
  // The number must fill the whole text, so "12x" fails. The minus sign is tested separately
  // because from_chars accepts it for signed types.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && text.front() != '-' && error == std::errc() && end == text.data() + text.size();
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string latency_text(const std::optional<int64_t>& ns) { return ns ? std::to_string(*ns) : "-"; }

bool parse_latency(std::string_view text, std::optional<int64_t>& ns) {
  // The dash leaves ns untouched, so the caller must pass it in empty.
  if (text == "-") return true;
  int64_t value = 0;
  if (!whole_number(text, value)) return false;
  ns = value;
  return true;
}

}  // namespace

SeriesPlace series_bin_of(int64_t second) {
  if (second < series_fine_seconds) return {second, 1};
  // The integer division rounds down to the start of a minute: second 7325 is 125 past the fine
  // part, which gives 7200 + 120 = 7320 with a width of 60.
  return {series_fine_seconds + (second - series_fine_seconds) / series_coarse_width * series_coarse_width,
          series_coarse_width};
}

std::size_t series_most_bins() {
  // The last second, 603540, begins coarse bin 9939 counted from 0, so there are 9940 coarse bins
  // and 17140 in all.
  const int64_t coarse = (series_bin_of(series_last_second).second - series_fine_seconds) / series_coarse_width + 1;
  return static_cast<std::size_t>(series_fine_seconds + coarse);
}

std::string series_text(const LoadSeries& series) {
  std::string text = series.station;
  // A time the station did not know is left out rather than written as zero, and the parser
  // accepts a head without it.
  if (series.instant_ns) add_line_field(text, "instant", seconds_text(*series.instant_ns));
  if (series.origin_ns) add_line_field(text, "origin", seconds_text(*series.origin_ns));
  add_line_field(text, "from", series.from_instant ? "instant" : "start");
  add_line_field(text, "start", seconds_text(series.start_ns));
  add_line_field(text, "end", seconds_text(series.end_ns));
  // The number of bins lets a reader tell a complete text from one cut off between two lines.
  add_line_field(text, "bins", std::to_string(series.bins.size()));
  text += '\n';
  for (const SeriesBin& bin : series.bins) {
    text += std::to_string(bin.place.second) + '\t' + std::to_string(bin.place.seconds) + '\t' +
            std::to_string(bin.read_bytes) + '\t' + std::to_string(bin.written_bytes) + '\t' +
            std::to_string(bin.operations) + '\t' + latency_text(bin.p50_ns) + '\t' + latency_text(bin.p99_ns) + '\n';
  }
  return text;
}

std::optional<LoadSeries> parse_series_head(std::string_view line, std::size_t& bins, std::string& why) {
  line = without_line_end(line);
  LoadSeries series;
  const std::size_t first_tab = line.find('\t');
  series.station = std::string(line.substr(0, first_tab));
  if (series.station.empty() || first_tab == std::string_view::npos) {
    why = "it names no station and no fields";
    return std::nullopt;
  }
  const std::optional<LineFields> fields = line_fields(line.substr(first_tab + 1), why);
  if (!fields) return std::nullopt;
  std::optional<int64_t> start, end;
  std::optional<std::size_t> count;
  std::optional<bool> from_instant;
  for (const auto& [key, value] : *fields) {
    // The four time fields share one path through this pointer; a key that matches nothing here or
    // below is ignored.
    std::optional<int64_t>* time = key == "instant" ? &series.instant_ns
                                   : key == "origin" ? &series.origin_ns
                                   : key == "start"  ? &start
                                   : key == "end"    ? &end
                                                     : nullptr;
    if (time != nullptr) {
      *time = parse_seconds(value);
      if (!*time) {
        why = "its " + std::string(key) + " is no time";
        return std::nullopt;
      }
    } else if (key == "from") {
      // Another value leaves from_instant empty, which the check for missing fields then refuses.
      if (value == "instant" || value == "start") from_instant = value == "instant";
    } else if (key == "bins") {
      std::size_t n = 0;
      // A count beyond the most a series can have is treated as missing, so no reader waits for
      // more lines than that.
      if (whole_number(value, n) && n <= series_most_bins()) count = n;
    }
  }
  if (!start || !end || !from_instant || !count) {
    why = "it lacks its window, its second 0 or its number of bins";
    return std::nullopt;
  }
  if (*end < *start) {
    why = "its run ends before it starts";
    return std::nullopt;
  }
  series.start_ns = *start;
  series.end_ns = *end;
  series.from_instant = *from_instant;
  bins = *count;
  return series;
}

std::optional<SeriesBin> parse_series_bin(std::string_view line, const SeriesBin* before, std::string& why) {
  line = without_line_end(line);
  std::array<std::string_view, 7> cells;
  std::size_t n = 0;
  // The loop runs while from is at most the line's size, so an empty cell after a last tab still
  // counts. It goes on to an eighth cell without storing it, so that n tells a line that is too
  // long from one of exactly seven.
  for (std::size_t from = 0; from <= line.size() && n <= cells.size(); ++n) {
    const std::size_t tab = std::min(line.find('\t', from), line.size());
    if (n < cells.size()) cells[n] = line.substr(from, tab - from);
    from = tab + 1;
  }
  SeriesBin bin;
  if (n != cells.size() || !whole_number(cells[0], bin.place.second) || !whole_number(cells[1], bin.place.seconds) ||
      !whole_number(cells[2], bin.read_bytes) || !whole_number(cells[3], bin.written_bytes) ||
      !whole_number(cells[4], bin.operations) || !parse_latency(cells[5], bin.p50_ns) ||
      !parse_latency(cells[6], bin.p99_ns)) {
    why = "it is no line of seven counts";
    return std::nullopt;
  }
  // The second and width must be just what series_bin_of gives: 7230 with width 60 is refused,
  // since that bin begins at 7200. Gaps between bins are allowed, overlaps are not.
  if (bin.place.second > series_last_second || series_bin_of(bin.place.second) != bin.place ||
      (before != nullptr && bin.place.second < before->place.end())) {
    why = "its second " + std::string(cells[0]) + " is not where a bin begins, after the one before it";
    return std::nullopt;
  }
  // Both latencies are present or neither is, and the median cannot exceed the 99th percentile.
  if (bin.p50_ns.has_value() != bin.p99_ns.has_value() || (bin.p50_ns && *bin.p50_ns > *bin.p99_ns)) {
    why = "its p50 and p99 do not go together";
    return std::nullopt;
  }
  return bin;
}

std::optional<LoadSeries> parse_series(std::string_view text, std::string& why) {
  const auto next_line = [&text](std::string_view& line) {
    const std::size_t end = text.find('\n');
    // A last line without its line end does not count as a line, so a text cut off in the middle
    // of a number is refused instead of read as a smaller one.
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end + 1);
    text.remove_prefix(end + 1);
    return true;
  };
  std::string_view line;
  std::size_t count = 0;
  std::optional<LoadSeries> series = next_line(line) ? parse_series_head(line, count, why) : std::nullopt;
  if (!series) {
    // The reason is filled in only when why is still empty, so the caller must pass it in empty to
    // get this one.
    if (why.empty()) why = "it has no whole first line";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!next_line(line)) {
      why = "it ends before its last bin";
      return std::nullopt;
    }
    // The pointer to the last bin is used during this call alone; the push_back below may move the
    // bins.
    std::optional<SeriesBin> bin = parse_series_bin(line, series->bins.empty() ? nullptr : &series->bins.back(), why);
    if (!bin) return std::nullopt;
    series->bins.push_back(*bin);
  }
  if (!text.empty()) {
    why = "it goes on after its last bin";
    return std::nullopt;
  }
  return series;
}
