/*
 * Turns the walk over a raw data file into calls on the outputs: for each test a section, its
 * records as they are read, then a section end with the figures. The walk drives the visitor,
 * which builds up one header, one set of figures and one list of throughputs and starts them
 * afresh when the next test opens. A station line longer than one read arrives in pieces, which
 * add to the total but are not exported.
 */
#include "report/section_reader.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/units.h"

namespace report {
namespace {

class SectionReader : public RawSectionVisitor {
 public:
  SectionReader(std::span<ExportSink* const> sinks, Diagnostics& diagnostics)
      : sinks_(sinks), diagnostics_(diagnostics) {}

  void before_sections(const RawDataPiece& piece) override {
    if (!piece.continued) ++lines_before_;
  }
  void section_opened(const RawDataPiece& piece) override {
    // The test count is still 0 only at the first marker, so this check must come before the count
    // is raised below; later tests do not repeat the warning.
    if (summary_.sections == 0 && lines_before_ > 0) {
      diagnostics_.warn(1, lines_before_ == 1 ? "the line before the first marker is ignored"
                                              : "the " + std::to_string(lines_before_) +
                                                    " lines before the first marker are ignored");
    }
    header_ = {};
    figures_ = {};
    throughputs_.clear();
    header_.number = ++summary_.sections;
    header_.line = piece.line;
    header_lines_ = 0;
  }
  void header_line(const RawDataPiece& piece) override {
    // The later pieces of a long line are dropped without raising header_lines_, so the next line
    // keeps its place in the header.
    if (piece.continued) return;
    if (!piece.line_ends) warn_long_line(piece, "only its first 80 characters are read");
    read_header_line(header_, header_lines_++, piece, diagnostics_);
  }
  void records_opened(const RawDataPiece&) override {
    finish_header(header_, diagnostics_);
    for (ExportSink* sink : sinks_) sink->section(header_);
  }
  void station_record(const RawDataPiece& piece, const SectionTotals& totals) override {
    // Taken over before the return for long lines, so the count also covers pieces that give no
    // record and can exceed the records exported.
    figures_.count = totals.count;
    if (!whole_record_line(piece)) {
      add_to_total(piece, statistics_value(piece));
      return;
    }
    const StationRecord record = read_station_record(header_, piece, diagnostics_);
    // A throughput read whole is the number the statistics report reads.
    const std::optional<RecordNumber>& number = record.fields[throughput];
    add_to_total(piece, number ? number->value : statistics_value(piece));
    ++summary_.records;
    if (const std::optional<RecordNumber>& value = record.fields[throughput]; value && value->finite()) {
      throughputs_.push_back(value->value);
    }
    // The figure stays none until a record gives a rate, which keeps a test without rates apart
    // from one whose rate is 0.
    if (const std::optional<double> iops = record_iops(header_.kind, record)) {
      figures_.iops = figures_.iops.value_or(0.0) + *iops;
    }
    for (ExportSink* sink : sinks_) sink->record(header_, record);
  }
  void other_line(const RawDataPiece& piece) override {
    if (!whole_record_line(piece)) return;
    if (piece.text.find_first_not_of(" \r\n") == std::string::npos) return;
    diagnostics_.warn(piece.line, "not a station record (it holds no tab): left out, as the statistics report does");
  }
  void section_closed(const SectionTotals&, bool) override {
    figures_.spread = spread_of(throughputs_);
    // Finite numbers can still add up past the float range of about 3.4e38: 3e38 and 1e38 give
    // infinity. The figures go to the outputs all the same.
    if (!std::isfinite(figures_.sum)) {
      diagnostics_.warn(header_.line, "the total of test " + std::to_string(header_.number) +
                                          " overflows 32-bit floating point, as the statistics file shows it: "
                                          "it is left out of the charts");
    }
    const std::optional<TestFigures> figures = figures_;
    for (ExportSink* sink : sinks_) sink->section_end(header_, figures);
  }
  void header_cut_short() override {
    // The file ended before records_opened could finish and announce this header, so both happen
    // here, and each output still gets its section before the section end.
    finish_header(header_, diagnostics_);
    diagnostics_.warn(header_.line, "the file ends inside the header of test " + std::to_string(header_.number) +
                                        ": the test has no records and no totals");
    for (ExportSink* sink : sinks_) {
      sink->section(header_);
      sink->section_end(header_, std::nullopt);
    }
  }

  ReadSummary summary() const { return summary_; }

 private:
  void warn_long_line(const RawDataPiece& piece, const std::string& consequence) {
    diagnostics_.warn(piece.line, "the line is longer than one read of 80 characters: " + consequence);
  }
  // The statistics report takes each read of a longer line as a line of its
  // own and adds those that hold a tab; such pieces are no record to export.
  bool whole_record_line(const RawDataPiece& piece) {
    // Warns as well as answers, so it is asked once per piece. A line of three reads warns at its
    // first; the other two are continued and return false in silence.
    if (piece.continued) return false;
    if (piece.line_ends) return true;
    warn_long_line(piece, "left out of the records; the totals count its reads that hold a tab, "
                          "as the statistics report does");
    return false;
  }

  // The number after the first tab as the statistics report reads it:
  // blanks skipped, up to the first character that cannot continue it.
  static double statistics_value(const RawDataPiece& piece) {
    return std::strtod(piece.text.c_str() + piece.text.find('\t') + 1, nullptr);
  }
  // Each read holding a tab adds its number; one that is not finite is left out.
  void add_to_total(const RawDataPiece& piece, double value) {
    if (std::isfinite(value)) {
      // Added as double, then rounded: 16777216 plus 1 stays 16777216 as a float, so the order of
      // the records can change the total.
      figures_.sum = static_cast<float>(static_cast<double>(figures_.sum) + value);
      return;
    }
    ++figures_.left_out;
    if (piece.continued || !piece.line_ends) {
      diagnostics_.warn(piece.line, "a read of this long line holds a number that is not finite after its tab: "
                                    "left out of the total");
    }
  }

  std::span<ExportSink* const> sinks_;
  Diagnostics& diagnostics_;
  ReadSummary summary_;
  SectionHeader header_;
  std::size_t header_lines_ = 0;
  std::size_t lines_before_ = 0;
  TestFigures figures_;
  std::vector<double> throughputs_;
};

}  // namespace

ReadSummary read_raw_data(std::FILE* raw, std::span<ExportSink* const> sinks, Diagnostics& diagnostics) {
  SectionReader reader(sinks, diagnostics);
  walk_raw_sections(raw, reader);
  return reader.summary();
}

}  // namespace report
