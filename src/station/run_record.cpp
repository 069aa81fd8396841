/*
 * Turns a run record into one line of text and back: the station first, then tab-separated
 * key=value fields, with times as seconds to nine decimals. Writing leaves out values the record
 * does not hold, and reading leaves them empty. Parsing splits the line into fields, converts each
 * by its key, and then checks the values against each other; a refusal returns nothing and puts
 * the reason in why.
 */
#include "station/run_record.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr int64_t second_ns = 1'000'000'000;

}  // namespace

// Nothing is escaped: a tab inside a value would be read back as the start of another field.
void add_line_field(std::string& line, std::string_view key, const std::string& value) {
  line += '\t';
  line += key;
  line += '=';
  line += value;
}

std::string seconds_text(int64_t ns) {
  const bool negative = ns < 0;
  // Magnitude in unsigned arithmetic, so that the lowest value has one too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ns) : static_cast<uint64_t>(ns);
  char text[32];
  // The sign is printed apart from the digits, as a whole part of zero could not carry it: -5 ns
  // becomes "-0.000000005". The fraction is padded to nine digits, which parse_seconds requires.
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%09" PRIu64, negative ? "-" : "", magnitude / second_ns,
                magnitude % second_ns);
  return text;
}

std::optional<int64_t> parse_seconds(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  // Exactly nine characters must follow the point, so the fraction is a count of nanoseconds
  // without scaling: "1.500000000" gives 1 and 500000000.
  if (point == std::string_view::npos || text.size() - point - 1 != 9) return std::nullopt;
  int64_t seconds = 0, fraction = 0;
  const std::string_view whole = text.substr(0, point), part = text.substr(point + 1);
  const auto a = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
  const auto b = std::from_chars(part.data(), part.data() + part.size(), fraction);
  // from_chars accepts a minus and stops quietly at the first character it cannot use. The digit
  // test therefore refuses a second sign, and the end pointers refuse trailing text. The limit on
  // seconds, 9223372035, keeps the multiplication and the added fraction below from overflowing.
  if (whole.empty() || whole.front() < '0' || whole.front() > '9' || a.ec != std::errc() || a.ptr != whole.data() + whole.size() || b.ec != std::errc() ||
      b.ptr != part.data() + part.size() || seconds > INT64_MAX / second_ns - 1) {
    return std::nullopt;
  }
  const int64_t ns = seconds * second_ns + fraction;
  return negative ? -ns : ns;
}

std::optional<LineFields> line_fields(std::string_view rest, std::string& why) {
  LineFields fields;
  while (!rest.empty()) {
    const std::size_t tab = rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    // A tab at the very end leaves nothing to read and is accepted, while two tabs in a row make
    // an empty field, which is refused for its missing "=".
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) {
      why = "its field \"" + std::string(field) + "\" holds no \"=\"";
      return std::nullopt;
    }
    // Split at the first "=", so a value may hold more of them.
    fields.emplace_back(field.substr(0, equals), field.substr(equals + 1));
  }
  return fields;
}

std::string run_record_line(const RunRecord& record) {
  std::string line = record.station;
  if (record.instant_ns) add_line_field(line, "instant", seconds_text(*record.instant_ns));
  if (record.offset_ns) add_line_field(line, "offset", seconds_text(*record.offset_ns));
  if (record.start_ns) add_line_field(line, "start", seconds_text(*record.start_ns));
  if (record.end_ns) add_line_field(line, "end", seconds_text(*record.end_ns));
  if (record.clock_ns) add_line_field(line, "clock", seconds_text(*record.clock_ns));
  if (record.bound_ns) add_line_field(line, "bound", seconds_text(*record.bound_ns));
  if (record.reads) add_line_field(line, "reads", record.reads->text());
  if (record.writes) add_line_field(line, "writes", record.writes->text());
  if (record.through_cache) add_line_field(line, "through_cache", *record.through_cache ? "yes" : "no");
  return line;
}

std::optional<RunRecord> parse_run_record(std::string_view line, std::string& why) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  RunRecord record;
  const std::size_t first_tab = line.find('\t');
  // Without a tab the whole line is the station, which makes a valid record with no values.
  record.station = std::string(line.substr(0, first_tab));
  if (record.station.empty()) {
    why = "it names no station";
    return std::nullopt;
  }
  // A line end inside would split the line it is written back as.
  if (std::any_of(record.station.begin(), record.station.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    why = "its station holds a control character";
    return std::nullopt;
  }
  const std::optional<LineFields> fields =
      line_fields(first_tab == std::string_view::npos ? std::string_view() : line.substr(first_tab + 1), why);
  if (!fields) return std::nullopt;
  for (const auto& [key, value] : *fields) {
    // Picks the member that the key fills, so that all times share one conversion and one error
    // message. A key that matches nothing here or below is skipped without an error, and a
    // repeated key overwrites the earlier value.
    std::optional<int64_t>* time = key == "instant" ? &record.instant_ns
                                   : key == "offset" ? &record.offset_ns
                                   : key == "start"  ? &record.start_ns
                                   : key == "end"    ? &record.end_ns
                                   : key == "clock"  ? &record.clock_ns
                                   : key == "bound"  ? &record.bound_ns
                                                     : nullptr;
    std::optional<LatencyHistogram>* histogram = key == "reads" ? &record.reads : key == "writes" ? &record.writes : nullptr;
    if (time != nullptr) {
      *time = parse_seconds(value);
      if (!*time) {
        why = "its " + std::string(key) + " is no time";
        return std::nullopt;
      }
    } else if (key == "through_cache") {
      if (value != "yes" && value != "no") {
        why = "its through_cache is neither yes nor no";
        return std::nullopt;
      }
      record.through_cache = value == "yes";
    } else if (histogram != nullptr) {
      *histogram = LatencyHistogram::from_text(value);
      if (!*histogram) {
        why = "its " + std::string(key) + " are no latency histogram";
        return std::nullopt;
      }
    }
  }
  // Checked after the loop because the fields may come in any order. Equal times pass, and
  // overlap_fractions handles such a window without length.
  if (record.start_ns && record.end_ns && *record.end_ns < *record.start_ns) {
    why = "its run ends before it starts";
    return std::nullopt;
  }
  // start_bound_ns uses -1 for no bound, so a negative one would be taken there as missing.
  if (record.bound_ns && *record.bound_ns < 0) {
    why = "its clock's bound is negative";
    return std::nullopt;
  }
  return record;
}
