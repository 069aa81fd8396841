/*
 * Gathers the records of two chosen tests while the file is read, merges them into one list of
 * stations with the change between them, and writes that list as a text table, CSV or JSON. The
 * reader's callbacks only store what belongs to either test number; the pairing waits for
 * finish(), which gives its result away and so may be called once. comparison_problem() has to
 * return empty before anything is printed or written, since the writers take both headers as
 * present and use the first test's unit for both.
 */
#include "report/comparison.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/number_text.h"
#include "report/plain_table.h"

namespace report {
namespace {

// None covers three cases: no record in that test, a record without a throughput, and one that is
// infinite or not a number. Changes and byte rates are worked out from this value, while
// throughput_text() still shows what the record said.
std::optional<double> finite_throughput(const std::optional<StationValue>& value) {
  if (!value || !value->throughput || !std::isfinite(*value->throughput)) return std::nullopt;
  return value->throughput;
}

// The sum is tested before it is narrowed to double. A total that is not finite gives none here,
// though total_cell() still prints it.
std::optional<double> finite_total(const ComparedTest& test) {
  if (!test.figures || !std::isfinite(test.figures->sum)) return std::nullopt;
  return static_cast<double>(test.figures->sum);
}

// The first test alone decides whether the byte columns appear, for both tests.
bool has_bytes(const Comparison& comparison) {
  return comparison.tests[0].header && has_byte_rate(comparison.tests[0].header->kind);
}

// Both columns carry the first test's unit, which is right only because comparison_problem() turns
// away tests whose units differ.
std::string_view unit_of(const Comparison& comparison) {
  return throughput_unit(comparison.tests[0].header ? comparison.tests[0].header->kind : TestKind::unknown);
}

// The throughput as the record holds it; its text when it is not finite; empty without one.
std::string throughput_text(const std::optional<StationValue>& value) {
  if (!value || !value->throughput) return {};
  // A value such as an infinity is shown in the file's own words, not as a formatted number.
  if (!std::isfinite(*value->throughput)) return value->text;
  std::string out;
  append_record_number(out, RecordNumber{*value->throughput, value->text, value->json_text});
  return out;
}

// Empty for a test that has no figures, which the text table turns into "-" and the CSV into an
// empty cell.
std::string total_cell(const ComparedTest& test) { return test.figures ? total_text(test.figures->sum) : ""; }

std::string optional_fixed3(const std::optional<double>& value) { return value ? fixed3(*value) : ""; }

// Carries none through the conversion, so a missing or non-finite throughput stays missing in the
// byte columns.
std::optional<double> bytes_of(const std::optional<double>& bits, const ByteUnit& unit) {
  if (!bits) return std::nullopt;
  return byte_rate(*bits, unit);
}

// Dereferences the header without a check, so the test must have been found in the file.
std::string test_line(const ComparedTest& test) {
  const SectionHeader& header = *test.header;
  return "Test " + std::to_string(test.number) + ": " + printable(type_of(header)) + ", " +
         printable(shown_date(header)) + ", \"" + printable(comment_of(header)) + "\"";
}

}  // namespace

// From 200 to 250 gives (250 - 200) / 200 * 100 = 25; from 250 to 200 gives -20, as the first
// value is the base.
std::optional<double> change_percent(const std::optional<double>& from, const std::optional<double>& to) {
  if (!from || !to || *from == 0.0) return std::nullopt;
  const double change = (*to - *from) / *from * 100.0;
  // This one check catches infinite and NaN inputs, which end as infinity or NaN, and also finite
  // ones whose quotient overflows, such as 1e-300 to 1e300.
  if (!std::isfinite(change)) return std::nullopt;
  return change;
}

// The numbers are set before reading starts because the callbacks pick their tests by them. Their
// order is the direction of the change, not the order in the file, so the first may stand after
// the second.
ComparisonReader::ComparisonReader(int first, int second, Diagnostics& diagnostics) : diagnostics_(diagnostics) {
  comparison_.tests[0].number = first;
  comparison_.tests[1].number = second;
}

void ComparisonReader::section(const SectionHeader& header) {
  // The loop goes on after a match, so that one number given twice fills both places.
  for (ComparedTest& test : comparison_.tests) {
    if (test.number == header.number) test.header = header;
  }
}

void ComparisonReader::record(const SectionHeader& header, const StationRecord& record) {
  for (std::size_t i = 0; i < 2; ++i) {
    // The line is kept beside the value because a repeated station is only noticed in finish(),
    // where the warning has to point back to it.
    if (comparison_.tests[i].number == header.number) records_[i].emplace_back(station_value(header, record), record.line);
  }
}

void ComparisonReader::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  for (ComparedTest& test : comparison_.tests) {
    if (test.number != header.number) continue;
    // The header is taken again here, so a test counts as found even when the file ends inside its
    // header and there are no figures.
    test.header = header;
    test.figures = figures;
  }
}

// Each record is put into a list kept sorted by station. With A and C in the first test and B in
// the second, B goes in between them with no first value and therefore no change.
Comparison ComparisonReader::finish() {
  // The search below relies on the list being sorted by this same comparison, which ignores case.
  const auto before = [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; };
  for (std::size_t i = 0; i < 2; ++i) {
    for (auto& [value, line] : records_[i]) {
      auto at = std::lower_bound(comparison_.stations.begin(), comparison_.stations.end(), value.station,
                                 [&](const ComparedStation& s, const std::string& id) { return before(s.station, id); });
      if (at == comparison_.stations.end() || at->station != value.station) {
        // Inserting may move the whole list in memory, so the iterator is replaced by the one
        // insert() returns before it is used again.
        at = comparison_.stations.insert(at, ComparedStation{value.station, {}, std::nullopt});
      }
      // Records are visited in the order they were read, so the value already in place is the
      // earlier one and stays.
      if (at->values[i]) {
        diagnostics_.warn(line, "a second record of station \"" + printable(value.station) + "\" in test " +
                                    std::to_string(comparison_.tests[i].number) + ": the comparison takes the first");
        continue;
      }
      // Empties the stored record, so it comes after the last use of the station's name.
      at->values[i] = std::move(value);
    }
  }
  // Changes need both values, so they wait until both tests are merged.
  for (ComparedStation& station : comparison_.stations) {
    station.change_percent = change_percent(finite_throughput(station.values[0]), finite_throughput(station.values[1]));
  }
  comparison_.total_change_percent = change_percent(finite_total(comparison_.tests[0]), finite_total(comparison_.tests[1]));
  return std::move(comparison_);
}

// Missing tests are reported before units are compared, as the comparison needs both headers. The
// count of sections serves only the message.
std::string comparison_problem(const Comparison& comparison, int sections) {
  for (const ComparedTest& test : comparison.tests) {
    if (!test.header) return "the file holds " + std::to_string(sections) + " tests; there is no test " + std::to_string(test.number);
  }
  const std::array<std::string_view, 2> units = {throughput_unit(comparison.tests[0].header->kind),
                                                 throughput_unit(comparison.tests[1].header->kind)};
  // The units are compared, not the test types, so two types measured in the same unit pass.
  if (units[0] != units[1]) {
    return "test " + std::to_string(comparison.tests[0].number) + " is in " + std::string(units[0]) + " and test " +
           std::to_string(comparison.tests[1].number) + " in " + std::string(units[1]) + ": they cannot be compared";
  }
  return {};
}

// The widths 8, 22, 16 and 10 appear in the heading and again in the rows; changing one means
// changing both, or the columns drift apart.
void print_comparison(std::FILE* out, const Comparison& comparison, const ByteUnit& unit) {
  const bool bytes = has_bytes(comparison);
  for (const ComparedTest& test : comparison.tests) std::fprintf(out, "%s\n", test_line(test).c_str());
  std::fprintf(out, "%-8s", "Station");
  for (const ComparedTest& test : comparison.tests) {
    std::fprintf(out, "  %22s", ("Test " + std::to_string(test.number) + " " + std::string(unit_of(comparison))).c_str());
    if (bytes) std::fprintf(out, "  %16s", ("Test " + std::to_string(test.number) + " " + std::string(unit.name)).c_str());
  }
  std::fprintf(out, "  %10s\n", "Change %");
  // Texts and numbers come separately, so a throughput that is not finite shows its text while its
  // byte rate and change show "-".
  const auto row = [&](const std::string& station, const std::array<std::string, 2>& values,
                       const std::array<std::optional<double>, 2>& bits, const std::optional<double>& change) {
    std::fprintf(out, "%-8s", printable(station).c_str());
    for (std::size_t i = 0; i < 2; ++i) {
      // The temporary string lives until the call ends, which keeps the pointer from c_str() valid
      // for it.
      std::fprintf(out, "  %22s", values[i].empty() ? "-" : printable(values[i]).c_str());
      if (bytes) std::fprintf(out, "  %16s", bits[i] ? fixed3(byte_rate(*bits[i], unit)).c_str() : "-");
    }
    std::fprintf(out, "  %10s\n", change ? fixed3(*change).c_str() : "-");
  };
  for (const ComparedStation& station : comparison.stations) {
    row(station.station, {throughput_text(station.values[0]), throughput_text(station.values[1])},
        {finite_throughput(station.values[0]), finite_throughput(station.values[1])}, station.change_percent);
  }
  row("Total", {total_cell(comparison.tests[0]), total_cell(comparison.tests[1])},
      {finite_total(comparison.tests[0]), finite_total(comparison.tests[1])}, comparison.total_change_percent);
}

void write_comparison_csv(std::FILE* out, const Comparison& comparison, const ByteUnit& unit) {
  const bool bytes = has_bytes(comparison);
  std::string text = "station";
  // For tests 3 and 7 the row starts station,test_3_throughput,test_7_throughput,change_percent;
  // the byte columns come after these, so the first four keep their places with or without them.
  for (const ComparedTest& test : comparison.tests) text += ",test_" + std::to_string(test.number) + "_throughput";
  text += ",change_percent";
  if (bytes) {
    for (const ComparedTest& test : comparison.tests) {
      text += ",test_" + std::to_string(test.number) + "_" + std::string(unit.key);
    }
  }
  text += '\n';
  const auto row = [&](std::string_view station, const std::array<std::string, 2>& values,
                       const std::array<std::optional<double>, 2>& bits, const std::optional<double>& change) {
    append_csv_cell(text, station);
    for (const std::string& value : values) {
      text += ',';
      append_csv_cell(text, value);
    }
    // The comma is written even when there is no value, so that every row has as many cells as the
    // heading.
    text += ',' + optional_fixed3(change);
    if (bytes) {
      for (const std::optional<double>& b : bits) text += ',' + optional_fixed3(bytes_of(b, unit));
    }
    text += '\n';
  };
  for (const ComparedStation& station : comparison.stations) {
    row(station.station, {throughput_text(station.values[0]), throughput_text(station.values[1])},
        {finite_throughput(station.values[0]), finite_throughput(station.values[1])}, station.change_percent);
  }
  row("total", {total_cell(comparison.tests[0]), total_cell(comparison.tests[1])},
      {finite_total(comparison.tests[0]), finite_total(comparison.tests[1])}, comparison.total_change_percent);
  std::fwrite(text.data(), 1, text.size(), out);
}

void write_comparison_json(std::FILE* out, const Comparison& comparison, std::string_view raw_name,
                           const ByteUnit& unit) {
  const bool bytes = has_bytes(comparison);
  std::string text = "{\n  \"file\": " + json_string(raw_name) + ",\n  \"version\": " + json_string(report_version()) +
                     ",\n  \"compare\": [";
  for (std::size_t i = 0; i < 2; ++i) {
    const ComparedTest& test = comparison.tests[i];
    const SectionHeader& header = *test.header;
    text += i == 0 ? "\n    {" : ",\n    {";
    // Appends to the same text as the surrounding code: key() returns the string that the value
    // must be added to next, before another key is asked for.
    JsonFields fields(text);
    append_integer(fields.key("test"), test.number);
    append_json_string(fields.key("date"), header.date);
    std::string& date_iso = fields.key("date_iso");
    // A date without an ISO form becomes null, whereas a missing test type below becomes an empty
    // string.
    if (header.date_iso.empty()) date_iso += "null";
    else append_json_string(date_iso, header.date_iso);
    append_json_string(fields.key("test_type"), header.values[test_type_field].value_or(""));
    append_json_string(fields.key("comment"), comment_of(header));
    append_json_string(fields.key("throughput_unit"), throughput_unit(header.kind));
    text += '}';
  }
  text += "\n  ],\n  \"stations\": [";
  // A pair of values: a record's number as it holds it, a string of its text, or null.
  const auto pair = [&](std::string& to, const std::array<std::optional<StationValue>, 2>& values) {
    to += '[';
    for (std::size_t i = 0; i < 2; ++i) {
      if (i > 0) to += ", ";
      const std::optional<StationValue>& v = values[i];
      // Null stands both for a station absent from the test and for a record without a throughput.
      if (!v || !v->throughput) to += "null";
      else append_json_number(to, RecordNumber{*v->throughput, v->text, v->json_text});
    }
    to += ']';
  };
  const auto fixed_pair = [&](std::string& to, const std::array<std::optional<double>, 2>& values) {
    to += '[';
    for (std::size_t i = 0; i < 2; ++i) {
      if (i > 0) to += ", ";
      if (values[i] && std::isfinite(*values[i])) append_fixed3(to, *values[i]);
      else to += "null";
    }
    to += ']';
  };
  bool first = true;
  for (const ComparedStation& station : comparison.stations) {
    text += first ? "\n    {" : ",\n    {";
    first = false;
    JsonFields fields(text);
    append_json_string(fields.key("station"), station.station);
    pair(fields.key("throughput"), station.values);
    if (bytes) {
      fixed_pair(fields.key(unit.key), {bytes_of(finite_throughput(station.values[0]), unit),
                                        bytes_of(finite_throughput(station.values[1]), unit)});
    }
    fields.fixed3("change_percent", station.change_percent);
    text += '}';
  }
  // The flag tells whether a station was written: without one the array closes as [] on the same
  // line.
  text += first ? "],\n  \"totals\": {" : "\n  ],\n  \"totals\": {";
  {
    JsonFields fields(text);
    std::string& totals = fields.key("throughput");
    totals += '[';
    for (std::size_t i = 0; i < 2; ++i) {
      if (i > 0) totals += ", ";
      const std::optional<TestFigures>& figures = comparison.tests[i].figures;
      const std::string total = figures ? total_text(figures->sum) : "";
      // Null means the test has no figures. A finite total goes in as a bare number, but JSON has
      // no infinity or NaN, so such a total is quoted as text.
      if (!figures) totals += "null";
      else if (std::isfinite(figures->sum)) totals += total;
      else append_json_string(totals, total);
    }
    totals += ']';
    // One loop writes both arrays, the flag choosing which figure is read. The first pair fixes
    // the element type that the braces after it are converted to.
    for (const auto& [key, count] : {std::pair{"stations", true}, {"left_out", false}}) {
      std::string& to = fields.key(key);
      to += '[';
      for (std::size_t i = 0; i < 2; ++i) {
        if (i > 0) to += ", ";
        const std::optional<TestFigures>& figures = comparison.tests[i].figures;
        if (!figures) to += "null";
        else append_integer(to, count ? figures->count : static_cast<long long>(figures->left_out));
      }
      to += ']';
    }
    if (bytes) {
      fixed_pair(fields.key(unit.key), {bytes_of(finite_total(comparison.tests[0]), unit),
                                        bytes_of(finite_total(comparison.tests[1]), unit)});
    }
    fields.fixed3("change_percent", comparison.total_change_percent);
  }
  text += "}\n}\n";
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace report
