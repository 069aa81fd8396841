/*
 * Builds a single HTML page with its charts embedded. While the file is read, record() collects
 * the stations of the current test, and section_end() turns them into a row of the overview table,
 * a finished section of the page and an entry for the chart of totals. write() then puts the head,
 * the overview and the sweeps before those sections, so it belongs after the last test. A chart
 * that fails is left out and remembered in a flag that write() returns.
 */
#include "report/html_page.h"

#include <array>
#include <cmath>
#include <string_view>

#include "report/chart.h"
#include "report/html_text.h"
#include "report/json_export.h"
#include "report/number_text.h"
#include "report/plain_table.h"
#include "report/scaling_export.h"
#include "report/timeline.h"

namespace report {
namespace {

// Screen and paper: the charts keep their width on screen and fit the page
// printed; a test starts a page of its own, and no table row is split.
constexpr std::string_view style = R"(
body { font: 14px/1.45 "DejaVu Sans", Verdana, sans-serif; color: #222; max-width: 1040px; margin: 0 auto; padding: 16px; }
h1 { font-size: 22px; margin: 8px 0 2px; }
h2 { font-size: 18px; margin: 0 0 8px; padding-top: 12px; }
h3 { font-size: 15px; margin: 14px 0 4px; }
p.about { color: #555; margin: 0 0 16px; }
table { border-collapse: collapse; font-size: 13px; margin: 4px 0 8px; }
th, td { padding: 3px 7px; border-bottom: 1px solid #ddd; text-align: left; vertical-align: top; }
th { background: #f3f3f3; font-weight: bold; }
th.group { text-align: center; border-bottom: 1px solid #bbb; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.line { white-space: nowrap; }
tr.found td { border-bottom: none; color: #a33; padding-top: 0; }
div.wide { overflow-x: auto; }
dl.settings { display: grid; grid-template-columns: repeat(auto-fill, minmax(240px, 1fr)); gap: 0 16px; margin: 4px 0; font-size: 13px; }
dl.settings div { display: flex; gap: 6px; border-bottom: 1px solid #eee; }
dl.settings dt { color: #555; min-width: 92px; }
dl.settings dd { margin: 0; }
ul.found { color: #a33; margin: 2px 0; }
img.chart { display: block; width: 100%; max-width: 1000px; height: auto; margin: 10px 0; }
section { margin-bottom: 24px; }
section.test { border-top: 2px solid #ccc; }
a { color: #2659a6; }
@media print {
  @page { margin: 12mm; }
  body { max-width: none; padding: 0; font-size: 10pt; }
  table, dl.settings { font-size: 8pt; }
  th, td { padding: 1px 4px; }
  a { color: inherit; text-decoration: none; }
  div.wide { overflow: visible; }
  section.test { break-before: page; border-top: none; }
  img.chart, tr, dl.settings div { break-inside: avoid; }
  thead { display: table-header-group; }
}
)";

// The text and attributes go in as they are, so callers must have escaped anything that comes from
// the data file.
void tag(std::string& out, std::string_view name, std::string_view text, std::string_view attributes = {}) {
  out += '<';
  out += name;
  if (!attributes.empty()) (out += ' ') += attributes;
  out += '>';
  out += text;
  out += "</";
  out += name;
  out += '>';
}

// A cell of a row: numbers to the right, dates on one line, any other text to the left.
struct Cell {
  // Already escaped, because row() adds it unchanged.
  std::string html;
  // Only a view, so it has to refer to text that outlives the cell, such as a literal.
  std::string_view kind;  // its class
};

// Here the kind is the element's name, td or th, not the class that a cell calls its kind.
void row(std::string& out, const std::vector<Cell>& cells, std::string_view kind = "td") {
  out += "<tr>";
  for (const Cell& cell : cells) tag(out, kind, cell.html, cell.kind.empty() ? "" : "class=\"" + std::string(cell.kind) + "\"");
  out += "</tr>\n";
}

// The table under its heads, with a row of heads above them where given.
void table(std::string& out, const std::vector<Cell>& heads, const std::string& rows, const std::string& above = {}) {
  // The rows and the extra head row must be finished HTML; only the heads are still to be put into
  // cells.
  out += "<div class=\"wide\"><table>\n<thead>" + above;
  row(out, heads, "th");
  out += "</thead>\n<tbody>\n" + rows + "</tbody></table></div>\n";
}

// Takes text that is already formatted, escapes it and aligns it to the right; nothing is parsed,
// so "-" and "?" are welcome too.
Cell number(std::string text) { return {html_text(text), "n"}; }
Cell text(std::string_view bytes) { return {html_text(bytes), ""}; }

std::string optional_fixed3(const std::optional<double>& value) { return value ? fixed3(*value) : "-"; }

// The chart as a picture of the page; false when Cairo could not draw it.
bool put_chart(std::string& out, const ChartPicture& picture, std::string_view description) {
  const std::string svg = chart_bytes(picture, ChartFormat::svg);
  // Leaves before anything is added, so a failed chart leaves no broken picture in the page.
  if (svg.empty()) return false;
  out += "<img class=\"chart\" width=\"" + std::to_string(picture.width) + "\" height=\"" +
         std::to_string(picture.height) + "\" alt=\"" + html_text(description) + "\" src=\"" +
         data_address("image/svg+xml", svg) + "\">\n";
  return true;
}

void put_settings(std::string& out, const SectionHeader& header) {
  out += "<h3>Settings</h3>\n<dl class=\"settings\">\n";
  // The field descriptions and the header's values run in parallel: the same index means the same
  // setting in both.
  for (std::size_t f = 0; f < header_fields.size(); ++f) {
    const HeaderField& field = header_fields[f];
    const std::optional<std::string>& value = header.values[f];
    // A setting that is missing and one that is empty both show "-", and neither gets a unit.
    std::string shown = value && !value->empty() ? *value : "-";
    // Appended in two steps: GCC 12 takes " " + a string for an overlapping copy at -O3 (-Wrestrict).
    if (value && !value->empty() && !field.unit.empty()) {
      shown += ' ';
      shown += field.unit;
    }
    out += "<div><dt>" + html_text(field.label) + "</dt><dd>" + html_text(shown) + "</dd></div>\n";
  }
  out += "</dl>\n";
}

// One station with latencies is enough for the whole group of columns to appear; the others then
// show "-" in it.
bool any_timed(const SectionRuns& runs, bool writes) {
  for (const StationRun& run : runs.stations) {
    if (latencies_of(&run, writes) != nullptr) return true;
  }
  return false;
}

// With runs, the latencies of what the test timed, each kind under a head of its own.
void put_stations(std::string& out, const ChosenTest& test, const ByteUnit& unit, const SectionRuns* runs) {
  const TestKind kind = test.header.kind;
  const bool bytes = has_byte_rate(kind), io = kind == TestKind::io;
  // Indexed by the flag that says whether writes are meant, so false reads the first entry and
  // true the second.
  const std::array<bool, 2> timed = {runs != nullptr && any_timed(*runs, false),  // reads, writes
                                     runs != nullptr && any_timed(*runs, true)};
  std::vector<Cell> heads = {text("Station"), number("Throughput " + std::string(throughput_unit(kind)))};
  if (bytes) heads.push_back(number(std::string(unit.name)));
  if (io) heads.push_back(number("IOPS"));
  if (runs != nullptr) {
    heads.push_back(number("Offset ms"));
    heads.push_back(number("Overlap %"));
  }
  std::string above;
  if (timed[0] || timed[1]) {
    // The empty cell must span just the columns before the latencies, so the heads are counted
    // before the latency names are added. With byte rate, IOPS and runs that is Station,
    // Throughput, bytes, IOPS, Offset and Overlap: 6.
    above = "<tr><th colspan=\"" + std::to_string(heads.size()) + "\"></th>";
    for (const bool writes : {false, true}) {
      if (!timed[writes]) continue;
      above += "<th class=\"group\" colspan=\"" + std::to_string(latency_names.size()) + "\">" +
               (writes ? "Write" : "Read") + " latency, \u00B5s</th>";
      for (const std::string_view name : latency_names) heads.push_back(number(std::string(name)));
    }
    above += "</tr>\n";
  }
  std::string rows;
  for (const StationValue& station : test.stations) {
    std::vector<Cell> cells = {text(station.station)};
    const bool finite = station.throughput && std::isfinite(*station.throughput);
    // A record without a throughput shows "?", unlike one that is not finite, which keeps its text
    // and says that it was left out.
    std::string value = station.throughput ? station.text : "?";
    if (station.throughput && !finite) value += " (not finite, left out)";
    cells.push_back(number(value));
    if (bytes) cells.push_back(number(finite ? fixed3(byte_rate(*station.throughput, unit)) : "-"));
    if (io) cells.push_back(number(station.iops ? fixed3(*station.iops) : "-"));
    if (runs != nullptr) {
      // Null for a station that has no run. Its cells are still added as "-", since each row needs
      // as many cells as there are heads.
      const StationRun* run = runs->station(station.station);
      cells.push_back(number(optional_fixed3(run ? run->offset_ms : std::nullopt)));
      cells.push_back(number(optional_fixed3(run ? run->overlap_percent() : std::nullopt)));
      for (const bool writes : {false, true}) {
        if (!timed[writes]) continue;
        const LatencyFigures* figures = latencies_of(run, writes);
        for (std::size_t i = 0; i < latency_names.size(); ++i) {
          cells.push_back(number(figures ? significant3(figures->percentiles[i]) : "-"));
        }
      }
    }
    row(rows, cells);
  }
  out += "<h3>Stations</h3>\n";
  table(out, heads, rows, above);
}

// Meant for a timeline with at least one finding, as it would otherwise leave an empty list;
// section_end() checks that first.
void put_findings(std::string& out, const Timeline& timeline) {
  out += "<ul class=\"found\">";
  for (const std::vector<TimelineRun>* runs : {&timeline.stalls, &timeline.below_others}) {
    for (const TimelineRun& run : *runs) tag(out, "li", html_text(run.text));
  }
  out += "</ul>\n";
}

// Returns plain text, comment included, which the caller has to escape.
std::string heading_of(const SectionHeader& header) {
  std::string heading = "Test " + std::to_string(header.number) + ": " + type_of(header) + ", " + shown_date(header);
  if (const std::string comment = comment_of(header); !comment.empty()) heading += ", \u201C" + comment + "\u201D";
  return heading;
}

// Writes a table and a sentence for each sweep but a single chart for all of them. The flag goes
// in with the result of the earlier charts and comes out false if this one fails too.
void put_sweeps(std::string& out, const std::vector<Sweep>& sweeps, std::string_view raw_name, bool& drawn) {
  out += "<section id=\"scaling\">\n<h2>How the total grows with the stations</h2>\n";
  std::vector<Cell> heads;
  for (const char* head : scaling_heads) heads.push_back(number(head));
  for (const Sweep& sweep : sweeps) {
    tag(out, "h3", html_text(sweep_title(sweep) + "; in " + sweep.unit.name));
    out += '\n';
    std::string rows;
    for (const ScalingPoint& point : sweep.points) {
      std::vector<Cell> cells;
      // The cells must come in the order and number of scaling_heads, which gave the columns their
      // names.
      for (std::string& cell : scaling_cells(point)) cells.push_back(number(std::move(cell)));
      row(rows, cells);
    }
    table(out, heads, rows);
    tag(out, "p", html_text(saturation_text(sweep)));
    out += '\n';
  }
  drawn = put_chart(out, scaling_chart(sweeps, raw_name), "Chart: the total of each sweep against its stations") && drawn;
  out += "</section>\n";
}

}  // namespace

// Starts the new test with no stations left from the one before.
void HtmlPage::section(const SectionHeader&) { current_.clear(); }

void HtmlPage::record(const SectionHeader& header, const StationRecord& record) {
  current_.push_back(station_value(header, record));
}

void HtmlPage::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  // This short entry outlives the test's records and is what the chart of totals is drawn from in
  // write().
  tests_.push_back({header.number, header.kind, shown_date(header), comment_of(header), figures});
  const ChosenTest test{header, std::move(current_), figures};
  current_.clear();
  // Runs and series are both found by the line of the test's header, not by its number.
  const SectionRuns* runs = runs_ != nullptr ? runs_->at_line(header.line) : nullptr;
  const SectionSeries* series = series_ != nullptr ? series_->at_line(header.line) : nullptr;
  const std::optional<Timeline> timeline =
      series != nullptr ? std::optional(timeline_of(*series, header.kind == TestKind::cpu)) : std::nullopt;

  const std::string id = std::to_string(header.number);
  const TestCells c = test_cells(header.kind, figures, unit_, true);
  // The smallest, median and largest values are per station, so they have a unit column of their
  // own: the byte unit where the test has a byte rate, otherwise its throughput unit. It shows "-"
  // when there is no spread to label.
  const std::string per_station = has_byte_rate(header.kind) ? std::string(unit_.name) : std::string(throughput_unit(header.kind));
  // These 13 cells must match the 13 heads in write(). The link leads to the id given to the
  // test's section further down.
  row(rows_, {{"<a href=\"#test-" + id + "\">" + id + "</a>", "n"}, {html_text(shown_date(header)), "line"},
              {html_text(type_of(header)), "line"}, number(c.stations), number(c.total), number(c.bytes), number(c.iops),
              number(c.min), number(c.median), number(c.max), text(figures && figures->spread ? per_station : "-"),
              number(c.cv), text(comment_of(header))});
  if (timeline) {
    for (const std::vector<TimelineRun>* runs_of : {&timeline->stalls, &timeline->below_others}) {
      for (const TimelineRun& run : *runs_of) {
        // Follows directly on the row of its test, and spans the table: one empty cell and 12
        // joined ones make the 13 columns.
        rows_ += "<tr class=\"found\"><td></td><td colspan=\"12\">" + html_text(run.text) + "</td></tr>\n";
      }
    }
  }

  std::string& out = tests_part_;
  out += "<section class=\"test\" id=\"test-" + id + "\">\n";
  tag(out, "h2", html_text(heading_of(header)));
  out += '\n';
  put_settings(out, header);
  // A test without records still gets its heading and settings, but neither a table nor a chart.
  if (test.stations.empty()) {
    out += "<p>No station records.</p>\n";
  } else {
    put_stations(out, test, unit_, runs);
  }
  std::vector<std::string> ids;
  for (const StationValue& station : test.stations) ids.push_back(station.station);
  // Without runs the line is empty and the paragraph is left out.
  if (const std::string line = runs != nullptr ? runs->summary(ids, header) : ""; !line.empty()) {
    out += "<p><b>Runs:</b> " + html_text(line) + "</p>\n";
  }
  if (timeline) {
    // Either kind of finding counts; only when both lists are empty does the sentence end with "no
    // stall".
    const bool found = !timeline->stalls.empty() || !timeline->below_others.empty();
    out += "<p><b>Timeline:</b> " + html_text(moved_text(*timeline, header.kind == TestKind::cpu)) +
           (found ? "</p>\n" : "; no stall</p>\n");
    if (found) put_findings(out, *timeline);
  }
  if (!test.stations.empty()) {
    // The drawing stands left of the && on purpose: the other way round, one failed chart would
    // stop the following ones from being drawn at all.
    drawn_ = put_chart(out, test_chart(test, raw_name_, unit_, runs_, series_),
                       "Chart of test " + id + ": its stations' throughput with their median, and their " +
                           "latencies and timeline where the test has them") &&
             drawn_;
  }
  out += "</section>\n";
}

bool HtmlPage::write(std::FILE* out, const std::vector<Sweep>& sweeps) const {
  const std::string title = "Tessaron results: " + raw_name_;
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Allows nothing but data: pictures and inline styles. A script, or a picture referred to by an
  // ordinary address, would not load if it were added to the page.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src "
          "'unsafe-inline'\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<meta name=\"generator\" content=\"" + html_text(report_version()) + "\">\n";
  tag(page, "title", html_text(title));
  page += "\n<style>";
  page += style;
  page += "</style>\n</head>\n<body>\n";
  tag(page, "h1", html_text(title));
  const std::size_t count = tests_.size();
  // The count is of the tests that ended before this call, those without records included.
  tag(page, "p",
      std::to_string(count) + (count == 1 ? " test" : " tests") + ", by " + html_text(report_version()) +
          (runs_ != nullptr ? ", with the stations' runs" : "") + (series_ != nullptr ? " and series" : ""),
      "class=\"about\"");
  page += "\n<section id=\"tests\">\n<h2>Tests</h2>\n";
  std::vector<Cell> heads = {number("Test"), text("Date"),     text("Type"),  number("Stations"), number("Total"),
                             number(std::string(unit_.name)), number("IOPS"), number("Min"),      number("Median"),
                             number("Max"),                   text("Unit"),   number("CV"),       text("Comment")};
  table(page, heads, rows_);
  // A local flag, as this method is const; it starts from the result of the tests' own charts.
  bool drawn = put_chart(page, totals_chart(tests_, raw_name_, unit_), "Chart: the total of every test, by test type") &&
               drawn_;
  page += "</section>\n";
  if (!sweeps.empty()) put_sweeps(page, sweeps, raw_name_, drawn);
  constexpr std::string_view end = "</body>\n</html>\n";
  // The tests' part, the most of the page, as it stands.
  for (const std::string_view part : {std::string_view(page), std::string_view(tests_part_), end}) {
    // A short write gives up at once, leaving the page incomplete.
    if (std::fwrite(part.data(), 1, part.size(), out) != part.size()) return false;
  }
  // False here means that the whole page was handed to the stream but at least one chart is
  // missing from it; the caller gets the same answer as for a failed write.
  return drawn;
}

}  // namespace report
