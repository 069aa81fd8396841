#include "report/section_reader.h"

#include <string>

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
    if (summary_.sections == 0 && lines_before_ > 0) {
      diagnostics_.warn(1, lines_before_ == 1 ? "the line before the first marker is ignored"
                                              : "the " + std::to_string(lines_before_) +
                                                    " lines before the first marker are ignored");
    }
    header_ = {};
    header_.number = ++summary_.sections;
    header_.line = piece.line;
    header_lines_ = 0;
  }
  void header_line(const RawDataPiece& piece) override {
    if (piece.continued) return;
    if (!piece.line_ends) warn_long_line(piece, "only its first 80 characters are read");
    read_header_line(header_, header_lines_++, piece, diagnostics_);
  }
  void records_opened(const RawDataPiece&) override {
    finish_header(header_, diagnostics_);
    for (ExportSink* sink : sinks_) sink->section(header_);
  }
  void station_record(const RawDataPiece& piece, const SectionTotals&) override {
    if (!whole_record_line(piece)) return;
    const StationRecord record = read_station_record(header_, piece, diagnostics_);
    ++summary_.records;
    for (ExportSink* sink : sinks_) sink->record(header_, record);
  }
  void other_line(const RawDataPiece& piece) override {
    if (!whole_record_line(piece)) return;
    if (piece.text.find_first_not_of(" \r\n") == std::string::npos) return;
    diagnostics_.warn(piece.line, "not a station record (it holds no tab): left out, as the statistics report does");
  }
  void section_closed(const SectionTotals& totals, bool) override {
    for (ExportSink* sink : sinks_) sink->section_end(header_, totals);
  }
  void header_cut_short() override {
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
    if (piece.continued) return false;
    if (piece.line_ends) return true;
    warn_long_line(piece, "left out of the records; the totals count its reads that hold a tab, "
                          "as the statistics report does");
    return false;
  }

  std::span<ExportSink* const> sinks_;
  Diagnostics& diagnostics_;
  ReadSummary summary_;
  SectionHeader header_;
  std::size_t header_lines_ = 0;
  std::size_t lines_before_ = 0;
};

}  // namespace

ReadSummary read_raw_data(std::FILE* raw, std::span<ExportSink* const> sinks, Diagnostics& diagnostics) {
  SectionReader reader(sinks, diagnostics);
  walk_raw_sections(raw, reader);
  return reader.summary();
}

}  // namespace report
