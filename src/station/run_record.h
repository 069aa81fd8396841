#pragma once
// What a station saw of one run of its load, beside its capture record: its
// start's offset from the common start instant, its run window on the file
// server's clock, its estimate of that clock and how long each read and
// write took. One line, the
// station ID first, then fields "key=value" separated by tabs; a field the
// run has not (no instant, no estimate of the server's clock, a load that
// times no operation) is left out, and a reader skips keys it does not know.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "station/latency_histogram.h"

struct RunRecord {
  std::string station;
  // On the server's clock, nanoseconds since the epoch.
  std::optional<int64_t> instant_ns;  // the instant the coordinator set
  std::optional<int64_t> offset_ns;   // the load's start less the instant
  std::optional<int64_t> start_ns;    // the run window
  std::optional<int64_t> end_ns;
  // The station's estimate of the server's clock at the start: the server's
  // time less its own monotonic clock, and how far that may be off either
  // way, so the offset and the window may be off as much.
  std::optional<int64_t> clock_ns;
  std::optional<int64_t> bound_ns;
  std::optional<LatencyHistogram> reads;
  std::optional<LatencyHistogram> writes;
  // A load of blocks: whether they went through the station's file cache.
  std::optional<bool> through_cache;
};

// The line, without its line end.
std::string run_record_line(const RunRecord& record);
// Empty, with the reason, when the line is no run record.
std::optional<RunRecord> parse_run_record(std::string_view line, std::string& why);

// The "key=value" fields after a line's first cell, split at tabs; empty,
// with the reason, when a field holds no "=".
// A field "\tkey=value" added to the line.
void add_line_field(std::string& line, std::string_view key, const std::string& value);
using LineFields = std::vector<std::pair<std::string_view, std::string_view>>;
std::optional<LineFields> line_fields(std::string_view rest, std::string& why);

// Nanoseconds as seconds with nine decimals, "-0.000412000", and back.
std::string seconds_text(int64_t ns);
std::optional<int64_t> parse_seconds(std::string_view text);
