/*
 * Writes finished sweeps as a text table, as CSV and as JSON, and puts the saturation verdict into
 * words. All three outputs take their values from the same ScalingPoint fields and differ in how
 * they show a missing one. The table prints line by line through scaling_cells, while CSV and JSON
 * build the whole text in memory and write it once at the end. The sweeps have to come from
 * ScalingReader::sweeps or keep its rules, since a saturation index is used without a check that a
 * point follows it.
 */
#include "report/scaling_export.h"

#include <cmath>

#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/number_text.h"
#include "report/plain_table.h"
#include "report/section_summary.h"

namespace report {
namespace {

// The caller picks the text for a missing value: "-" keeps a table column visible, an empty string
// leaves a CSV cell blank.
std::string optional_fixed3(const std::optional<double>& value, std::string_view none) {
  return value ? fixed3(*value) : std::string(none);
}

std::string optional_significant3(const std::optional<double>& value, std::string_view none) {
  return value ? significant3(*value) : std::string(none);
}

// The member pointer lets one function fetch min, median or max and pass on a missing spread as a
// missing value.
std::optional<double> spread_value(const ScalingPoint& point, double Spread::*value) {
  if (!point.per_station) return std::nullopt;
  return (*point.per_station).*value;
}

// The numbers, one after another: "3 7".
std::string numbers(const std::vector<int>& tests, std::string_view between) {
  std::string text;
  for (const int test : tests) {
    // An empty text means that no number has been added yet, so the separator only ever stands
    // between two numbers.
    if (!text.empty()) text += between;
    text += std::to_string(test);
  }
  return text;
}

// Ten columns, in the order of both scaling_heads and ScalingCells; a column added to one has to
// be added to all three and to the fprintf calls. The widths only pad, they never cut.
constexpr const char* scaling_line = "%8s  %-10s  %10s  %8s  %10s  %10s  %10s  %10s  %11s  %12s\n";

}  // namespace

std::string saturation_text(const Sweep& sweep) {
  // Tested first, because a single point has no step and so never has a saturation either; without
  // this it would be reported as "No saturation".
  if (sweep.points.size() < 2) return "One number of stations only: no curve to judge";
  if (!sweep.saturation) {
    return "No saturation: each step raised the total by " + fixed3(saturation_gain_percent) + " % or more";
  }
  const ScalingPoint& at = sweep.points[*sweep.saturation];
  // The index plus one is in range because sweeps() stores i - 1 for a point i that exists.
  const ScalingPoint& next = sweep.points[*sweep.saturation + 1];
  const double gain = next.gain_percent.value_or(0.0);
  // The sign goes into the verb and the number is printed without it: a gain of -4 reads as "fell
  // by" 4, a gain of 4 as "rose by" 4.
  return "Saturation at " + std::to_string(at.stations) + " stations: from " + std::to_string(at.stations) + " to " +
         std::to_string(next.stations) + " stations the total " + (gain < 0.0 ? "fell" : "rose") + " by " +
         fixed3(std::fabs(gain)) + " %, less than " + fixed3(saturation_gain_percent) + " %";
}

// Shared cell texts in the order of the table's columns. The test list uses ranges here, unlike
// the CSV and JSON outputs, which write out each number.
ScalingCells scaling_cells(const ScalingPoint& point) {
  return {std::to_string(point.stations), test_list(point.tests), fixed3(point.total),
          optional_fixed3(point.gain_percent, "-"), optional_fixed3(point.efficiency_percent, "-"),
          optional_fixed3(spread_value(point, &Spread::min), "-"),
          optional_fixed3(spread_value(point, &Spread::median), "-"),
          optional_fixed3(spread_value(point, &Spread::max), "-"), optional_significant3(point.read_p99_us, "-"),
          optional_significant3(point.write_p99_us, "-")};
}

void print_scaling(std::FILE* out, const std::vector<Sweep>& sweeps) {
  bool first = true;
  for (const Sweep& sweep : sweeps) {
    const std::string unit = sweep.unit.name;
    // The blank line goes before every sweep but the first, so the table neither starts nor ends
    // with one.
    std::fprintf(out, "%s%s\n", first ? "" : "\n",
                 clipped(sweep_title(sweep) + "; in " + unit, table_width).c_str());
    first = false;
    const auto& h = scaling_heads;
    std::fprintf(out, scaling_line, h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], h[9]);
    for (const ScalingPoint& point : sweep.points) {
      // The cells are kept in a named variable so that the c_str() pointers stay valid throughout
      // the fprintf call.
      const ScalingCells c = scaling_cells(point);
      // The test list is cut to its column's 10 characters, as a longer one would push the columns
      // after it out of line.
      std::fprintf(out, scaling_line, c[0].c_str(), clipped(c[1], 10).c_str(), c[2].c_str(), c[3].c_str(), c[4].c_str(),
                   c[5].c_str(), c[6].c_str(), c[7].c_str(), c[8].c_str(), c[9].c_str());
    }
    std::fprintf(out, "%s\n", saturation_text(sweep).c_str());
  }
}

void write_scaling_csv(std::FILE* out, const std::vector<Sweep>& sweeps) {
  std::string text =
      "sweep,test_type,comment,unit,stations,tests,total,gain_percent,efficiency_percent,min,median,max,read_p99_us,"
      "write_p99_us,saturation_stations\n";
  for (const Sweep& sweep : sweeps) {
    // Belongs to the whole sweep and is repeated in each of its rows; it stays empty when no step
    // was weak.
    const std::string saturation =
        sweep.saturation ? std::to_string(sweep.points[*sweep.saturation].stations) : std::string();
    for (const ScalingPoint& point : sweep.points) {
      text += std::to_string(sweep.number) + ',';
      // Free text goes through append_csv_cell, whereas the numbers below are appended directly.
      append_csv_cell(text, sweep.header.values[test_type_field].value_or(""));
      text += ',';
      append_csv_cell(text, comment_of(sweep.header));
      text += ',';
      append_csv_cell(text, sweep.unit.name);
      // The tests are separated by spaces, since a comma would split the list over several
      // columns.
      text += ',' + std::to_string(point.stations) + ',' + numbers(point.tests, " ") + ',' + fixed3(point.total);
      // The order has to follow the header line: gain, efficiency, min, median, max.
      for (const std::optional<double>& value :
           {point.gain_percent, point.efficiency_percent, spread_value(point, &Spread::min),
            spread_value(point, &Spread::median), spread_value(point, &Spread::max)}) {
        text += ',' + optional_fixed3(value, "");
      }
      text += ',' + optional_significant3(point.read_p99_us, "") + ',' + optional_significant3(point.write_p99_us, "");
      text += ',' + saturation + '\n';
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

void write_scaling_json(std::FILE* out, const std::vector<Sweep>& sweeps, std::string_view raw_name) {
  std::string text = "{\n  \"file\": " + json_string(raw_name) + ",\n  \"version\": " + json_string(report_version()) +
                     ",\n  \"sweeps\": [";
  bool first = true;
  for (const Sweep& sweep : sweeps) {
    // Every sweep but the first is preceded by a comma, so none is left before the closing
    // bracket.
    text += first ? "\n    {" : ",\n    {";
    first = false;
    JsonFields fields(text);
    append_integer(fields.key("sweep"), sweep.number);
    fields.key("tests") += '[' + numbers(sweep.tests, ", ") + ']';
    append_json_string(fields.key("test_type"), sweep.header.values[test_type_field].value_or(""));
    append_json_string(fields.key("comment"), comment_of(sweep.header));
    // key() returns the text to append to, so a value has to be written before the next key is
    // asked for; a missing date is therefore written as null and not skipped.
    std::string& date = fields.key("date_iso");
    if (sweep.header.date_iso.empty()) date += "null";
    else append_json_string(date, sweep.header.date_iso);
    append_json_string(fields.key("unit"), sweep.unit.name);
    std::string& saturation = fields.key("saturation_stations");
    if (sweep.saturation) append_integer(saturation, sweep.points[*sweep.saturation].stations);
    else saturation += "null";
    // Has to stay the last field of the sweep: from here on the points are written straight into
    // the same text, and fields is not used again.
    text += ",\n     \"points\": [";
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
      const ScalingPoint& point = sweep.points[i];
      text += i == 0 ? "\n       {" : ",\n       {";
      // A new JsonFields for each point, appending to the same text inside the brace just opened.
      JsonFields values(text);
      append_integer(values.key("stations"), point.stations);
      values.key("tests") += '[' + numbers(point.tests, ", ") + ']';
      values.fixed3("total", point.total);
      values.fixed3("gain_percent", point.gain_percent);
      values.fixed3("efficiency_percent", point.efficiency_percent);
      values.fixed3("min", spread_value(point, &Spread::min));
      values.fixed3("median", spread_value(point, &Spread::median));
      values.fixed3("max", spread_value(point, &Spread::max));
      values.significant3("read_p99_us", point.read_p99_us);
      values.significant3("write_p99_us", point.write_p99_us);
      text += '}';
    }
    text += "\n     ]}";
  }
  // If first is still true there were no sweeps, and the array closes on the same line as "[]".
  text += first ? "]\n}\n" : "\n  ]\n}\n";
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace report
