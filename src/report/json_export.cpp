/*
 * Streams the tests as one JSON document, built piece by piece in text_ and handed to the output
 * by put(). The constructor opens the document and its array; then each test needs section(), its
 * record() calls and section_end(), in that order, and finish() comes last. The two first_ flags
 * carry the comma state between these calls. section() also looks up the test's runs, which
 * record() and end_section() then rely on. The helpers above the class code write single values
 * and turn what JSON cannot express into null or a string.
 */
#include "report/json_export.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "report/number_text.h"
#include "report/timeline_export.h"
#include "report/utf8.h"
#include "station/version.h"

namespace report {
namespace {

// Only the low eight bits are written, so the code must be below 0x100: 0x1b ends in "001b".
void append_escaped(std::string& out, uint32_t code) {
  static constexpr std::string_view hex = "0123456789abcdef";
  out += "\\u00";
  out += hex[(code >> 4) & 0xFu];
  out += hex[code & 0xFu];
}

void append_setting(std::string& out, const HeaderField& field, const std::optional<std::string>& value) {
  // An empty text is still a value and stays "", but an empty number or flag has no JSON form and
  // becomes null, as an absent setting does.
  if (!value || (field.kind != ValueKind::text && value->empty())) {
    out += "null";
    return;
  }
  switch (field.kind) {
    case ValueKind::text: append_json_string(out, *value); return;
    // Copied without quotes, so the digits stay exactly as the header holds them.
    case ValueKind::number: out += *value; return;
    case ValueKind::flag: out += *value == "Y" ? "true" : "false"; return;
  }
}

void append_total(std::string& out, float sum) {
  const std::string text = total_text(sum);
  // JSON has no literal for infinity or NaN, so such a total goes out as a quoted string.
  if (std::isfinite(sum)) out += text;
  else append_json_string(out, text);
}

void append_latencies(JsonFields& fields, std::string_view key, const LatencyFigures* figures) {
  if (!figures) {
    fields.key(key) += "null";
    return;
  }
  std::string& out = fields.key(key);
  out += '{';
  // A nested object needs a comma state of its own; the outer fields keep theirs for the pair that
  // follows.
  JsonFields inner(out);
  for (std::size_t i = 0; i < latency_keys.size(); ++i) inner.significant3(latency_keys[i], figures->percentiles[i]);
  inner.significant3("min", figures->min);
  inner.significant3("mean", figures->mean);
  inner.significant3("stddev", figures->stddev);
  out += '}';
}

void append_run(std::string& out, const StationRun* run) {
  if (run == nullptr) {
    out += "null";
    return;
  }
  out += '{';
  JsonFields fields(out);
  fields.fixed3("start_offset_ms", run->offset_ms);
  fields.fixed3("clock_bound_ms", run->clock_bound_ms);
  fields.fixed3("overlap_percent", run->overlap_percent());
  fields.fixed3("runtime_ms", run->runtime_ms);
  append_latencies(fields, "read_latency_us", latencies_of(run, false));
  append_latencies(fields, "write_latency_us", latencies_of(run, true));
  const std::optional<bool>& cache = run->record.through_cache;
  // Three outcomes: null says that it is not known, which differs from false.
  fields.key("through_cache") += cache ? (*cache ? "true" : "false") : "null";
  out += '}';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      append_escaped(out, c);
    } else if (c >= 0x80) {
      const std::size_t length = utf8_length(text.substr(i));
      // No valid sequence starts here: only this one byte is escaped, and the scan resumes at the
      // next, so a stray byte never swallows valid text after it. A lone 0xE9 becomes the escape
      // ending in "00e9".
      if (length == 0) {
        append_escaped(out, c);
        ++i;
        continue;
      }
      out += text.substr(i, length);
      i += length;
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

void append_json_number(std::string& out, const RecordNumber& number) {
  if (number.finite()) append_record_number(out, number);
  else append_json_string(out, number.text);
}

std::string& JsonFields::key(std::string_view key) {
  // Keys are the program's own names, which need no escape.
  out_ += first_ ? "\"" : ", \"";
  // The reference returned below is the caller's own buffer. Exactly one value must be appended to
  // it before the next key, or the object breaks.
  first_ = false;
  out_ += key;
  out_ += "\": ";
  return out_;
}

void JsonFields::fixed3(std::string_view name, const std::optional<double>& value) {
  std::string& out = key(name);
  // An absent value and a non-finite one both end as null, so a reader cannot tell them apart
  // here.
  if (value && std::isfinite(*value)) append_fixed3(out, *value);
  else out += "null";
}

void JsonFields::significant3(std::string_view name, const std::optional<double>& value) {
  std::string& out = key(name);
  if (value && std::isfinite(*value)) append_significant3(out, *value);
  else out += "null";
}

std::string report_version() {
  const std::string_view line = version_line;
  // Keeps what follows the last space. Without a space rfind gives npos, npos + 1 wraps to 0, and
  // the whole line is kept.
  return "tessaron-report " + std::string(line.substr(line.rfind(' ') + 1));
}

std::string iso_instant(int64_t ns) {
  // Whole seconds toward the past, so that an instant before the epoch keeps its milliseconds right.
  int64_t seconds = ns / 1'000'000'000, rest = ns % 1'000'000'000;
  // Division truncates toward zero, so -1 ns gives 0 and -1; this makes it -1 s and 999,999,999
  // ns, shown as .999.
  if (rest < 0) --seconds, rest += 1'000'000'000;
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // The empty string tells the caller that there is no local time; end_section() writes null for
  // it.
  if (::localtime_r(&time, &local) == nullptr) return {};
  // Minutes east of UTC. The sign is printed apart from the absolute parts: -12600 s is -210
  // minutes, hence "-03:30".
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(rest / 1'000'000), offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

// The unit is kept by reference and runs and series by pointer, so all three must outlive the
// export.
JsonExport::JsonExport(std::FILE* out, std::string_view raw_name, const ByteUnit& unit, const RunSections* runs,
                       const SeriesSections* series)
    : out_(out), write_out_(out), unit_(unit), runs_(runs), series_(series) {
  text_ = "{\n  \"file\": ";
  append_json_string(text_, raw_name);
  text_ += ",\n  \"version\": ";
  append_json_string(text_, report_version());
  text_ += ",\n  \"tests\": [";
  put();
}

void JsonExport::put() {
  fwrite_unlocked(text_.data(), 1, text_.size(), out_);
  // The size has to be reported before the text is cleared.
  write_out_.wrote(text_.size());
  text_.clear();
}

void JsonExport::section(const SectionHeader& header) {
  text_ += first_section_ ? "\n" : ",\n";
  first_section_ = false;
  first_record_ = true;
  // Looked up once per test, not per record. Null here can mean no runs file or no runs for this
  // test; later code checks runs_ to tell the two apart.
  section_runs_ = runs_ != nullptr ? runs_->at_line(header.line) : nullptr;
  text_ += "    {\n      \"test\": " + std::to_string(header.number) + ",\n";
  text_ += "      \"line\": " + std::to_string(header.line) + ",\n      \"date\": ";
  append_json_string(text_, header.date);
  text_ += ",\n      \"date_iso\": ";
  if (header.date_iso.empty()) text_ += "null";
  else append_json_string(text_, header.date_iso);
  text_ += ",\n";
  for (std::size_t f = 0; f < header_fields.size(); ++f) {
    text_ += "      ";
    append_json_string(text_, header_fields[f].key);
    text_ += ": ";
    // The values lie in the order of header_fields, one index serving both.
    append_setting(text_, header_fields[f], header.values[f]);
    text_ += ",\n";
  }
  text_ += "      \"throughput_unit\": ";
  append_json_string(text_, throughput_unit(header.kind));
  text_ += ",\n      \"records\": [";
  put();
}

void JsonExport::record(const SectionHeader& header, const StationRecord& record) {
  // Written for every record: the keys are made once.
  static const std::array<std::string, record_field_count> keys = [] {
    std::array<std::string, record_field_count> made;
    for (std::size_t f = 0; f < record_field_count; ++f) made[f] = ", \"" + std::string(record_field_keys[f]) + "\": ";
    return made;
  }();
  text_ += first_record_ ? "\n        {\"line\": " : ",\n        {\"line\": ";
  first_record_ = false;
  append_integer(text_, static_cast<long long>(record.line));
  text_ += ", \"station\": ";
  append_json_string(text_, record.station);
  for (const RecordField field : shown_fields(header.kind)) {
    // Each prepared key brings its leading comma, which is right because "line" and "station"
    // always come before it.
    text_ += keys[field];
    if (const std::optional<RecordNumber>& number = record.fields[field]) append_json_number(text_, *number);
    else text_ += "null";
  }
  // Starts with false, since pairs already stand in this object and the next one needs its comma.
  JsonFields fields(text_, false);
  if (has_byte_rate(header.kind)) {
    const std::optional<RecordNumber>& bits = record.fields[throughput];
    fields.fixed3(unit_.key, bits ? std::optional(byte_rate(bits->value, unit_)) : std::nullopt);
  }
  if (header.kind == TestKind::io) fields.fixed3("iops", record_iops(header.kind, record));
  // The key is left out without a runs file, and null when there is one but this test has no runs
  // in it.
  if (runs_ != nullptr) append_run(fields.key("run"), section_runs_ != nullptr ? section_runs_->station(record.station) : nullptr);
  text_ += '}';
  put();
}

void JsonExport::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  // Still true when no record came, so the array closes at once as "[]".
  text_ += first_record_ ? "],\n" : "\n      ],\n";
  if (!figures) {
    text_ += "      \"totals\": null,\n      \"spread\": null";
    // The early way out needs this too: it closes the test's object and writes it.
    end_section(header);
    return;
  }
  const bool bytes = has_byte_rate(header.kind);
  text_ += "      \"totals\": {";
  {
    JsonFields fields(text_);
    append_total(fields.key("throughput"), figures->sum);
    append_integer(fields.key("stations"), figures->count);
    append_integer(fields.key("left_out"), static_cast<long long>(figures->left_out));
    if (bytes) fields.fixed3(unit_.key, byte_rate(static_cast<double>(figures->sum), unit_));
    if (header.kind == TestKind::io) fields.fixed3("iops", figures->iops);
  }
  text_ += "},\n      \"spread\": ";
  if (const std::optional<Spread>& spread = figures->spread) {
    text_ += '{';
    JsonFields fields(text_);
    append_integer(fields.key("stations"), static_cast<long long>(spread->stations));
    // The extremes are written with as many digits as they need to read back unchanged; median and
    // variation are rounded to three decimals.
    append_plain_number(fields.key("min"), spread->min);
    fields.fixed3("median", spread->median);
    append_plain_number(fields.key("max"), spread->max);
    fields.fixed3("variation", spread->variation);
    if (bytes) {
      for (const auto& [name, value] : {std::pair{"min_", spread->min}, {"median_", spread->median},
                                        {"max_", spread->max}}) {
        // The same three figures again in bytes, the unit's key appended to each prefix.
        fields.fixed3(std::string(name) + std::string(unit_.key), byte_rate(value, unit_));
      }
    }
    text_ += '}';
  } else {
    text_ += "null";
  }
  end_section(header);
}

void JsonExport::end_section(const SectionHeader& header) {
  // Both ways out of section_end() stop without a trailing comma, so each optional part here
  // begins with its own.
  if (runs_ != nullptr) {
    text_ += ",\n      \"runs\": ";
    if (section_runs_ == nullptr) {
      text_ += "null";
    } else {
      text_ += '{';
      JsonFields fields(text_);
      append_integer(fields.key("stations"), static_cast<long long>(section_runs_->stations.size()));
      fields.fixed3("together_s", section_runs_->together_s);
      fields.fixed3("start_spread_ms", section_runs_->start_spread_ms);
      fields.fixed3("start_bound_ms", section_runs_->start_bound_ms);
      std::string& start = fields.key("start");
      const std::string instant = section_runs_->instant_ns ? iso_instant(*section_runs_->instant_ns) : "";
      // Covers both a missing instant and one that could not be turned into local time.
      if (instant.empty()) start += "null";
      else append_json_string(start, instant);
      text_ += '}';
    }
  }
  if (series_ != nullptr) {
    text_ += ",\n      \"timeline\": ";
    append_timeline_json(text_, series_->at_line(header.line), header.kind);
  }
  text_ += "\n    }";
  put();
}

void JsonExport::finish() {
  // Without any test the array closes on its own line as "[]". To be called once, after the last
  // section_end().
  text_ += first_section_ ? "]\n}\n" : "\n  ]\n}\n";
  put();
}

}  // namespace report
