/*
 * Writes station records as CSV rows the moment they arrive. The constructor prints the column
 * names, section() prepares the cells and lookups shared by a test's rows, and record() joins them
 * with the station's own values, so it needs section() to have run for the same test. The names
 * and the cells are appended in two separate places and must be kept in the same order.
 */
#include "report/csv_export.h"

#include "report/number_text.h"

namespace report {
namespace {

// Takes no lock on the stream, so no other thread may use it meanwhile. The line end stays in the
// row and is counted in its size afterwards.
void put_row(std::FILE* out, std::string& row) {
  row += '\n';
  fwrite_unlocked(row.data(), 1, row.size(), out);
}

void append_optional(std::string& row, const std::optional<double>& value) {
  row += ',';
  if (value) append_fixed3(row, *value);
}

// Without figures the cells are left empty but still counted, so the columns after them do not
// shift.
void append_latencies(std::string& row, const LatencyFigures* figures) {
  for (std::size_t i = 0; i < latency_keys.size(); ++i) {
    row += ',';
    if (figures) append_significant3(row, figures->percentiles[i]);
  }
}

}  // namespace

void append_csv_cell(std::string& row, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += cell;
    return;
  }
  row += '"';
  for (const char c : cell) {
    // A quote inside the cell is doubled: a"b becomes "a""b".
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

CsvExport::CsvExport(std::FILE* out, const ByteUnit& unit, const RunSections* runs)
    : out_(out), write_out_(out), unit_(unit), runs_(runs) {
  std::string row;
  const auto name = [&row](std::string_view cell) {
    if (!row.empty()) row += ',';
    append_csv_cell(row, cell);
  };
  for (const std::string_view cell : {"test", "line", "date", "date_iso"}) name(cell);
  for (const HeaderField& field : header_fields) name(field.key);
  name("throughput_unit");
  name("station");
  for (const std::string_view key : record_field_keys) name(key);
  name(unit_.key);
  name("iops");
  if (runs_ != nullptr) {
    name("start_offset_ms");
    name("overlap_percent");
    // Reads come before writes, as in the two append_latencies() calls of record().
    for (const std::string_view kind : {"read", "write"}) {
      for (const std::string_view key : latency_keys) name(std::string(kind) + "_" + std::string(key) + "_us");
    }
    name("through_cache");
  }
  put_row(out_, row);
}

void CsvExport::section(const SectionHeader& header) {
  shown_ = {};
  section_runs_ = runs_ != nullptr ? runs_->at_line(header.line) : nullptr;
  for (const RecordField field : shown_fields(header.kind)) shown_[field] = true;
  // The shared cells begin and end with a comma, so record() can put the test and line numbers
  // before them and the station right after.
  settings_.assign(1, ',');
  append_csv_cell(settings_, header.date);
  settings_ += ',';
  append_csv_cell(settings_, header.date_iso);
  for (const std::optional<std::string>& value : header.values) {
    settings_ += ',';
    append_csv_cell(settings_, value.value_or(""));
  }
  settings_ += ',';
  append_csv_cell(settings_, throughput_unit(header.kind));
  settings_ += ',';
}

void CsvExport::record(const SectionHeader& header, const StationRecord& record) {
  row_.clear();
  append_integer(row_, header.number);
  row_ += ',';
  append_integer(row_, static_cast<long long>(record.line));
  row_ += settings_;
  append_csv_cell(row_, record.station);
  for (std::size_t f = 0; f < record_field_count; ++f) {
    row_ += ',';
    const std::optional<RecordNumber>& number = record.fields[f];
    // A field the test type lacks, or the record does not hold, leaves its cell empty.
    if (!shown_[f] || !number) continue;
    if (number->finite()) append_record_number(row_, *number);
    else append_csv_cell(row_, number->text);
  }
  row_ += ',';
  if (const std::optional<RecordNumber>& bits = record.fields[throughput];
      has_byte_rate(header.kind) && bits && bits->finite()) {
    append_fixed3(row_, byte_rate(bits->value, unit_));
  }
  row_ += ',';
  if (const std::optional<double> iops = record_iops(header.kind, record)) append_fixed3(row_, *iops);
  if (runs_ != nullptr) {
    // May be null when the test or the station has no run; the cells below then stay empty.
    const StationRun* run = section_runs_ != nullptr ? section_runs_->station(record.station) : nullptr;
    append_optional(row_, run ? run->offset_ms : std::nullopt);
    append_optional(row_, run ? run->overlap_percent() : std::nullopt);
    append_latencies(row_, latencies_of(run, false));
    append_latencies(row_, latencies_of(run, true));
    row_ += ',';
    // Three outcomes: yes, no, or empty when it is not known.
    if (run && run->record.through_cache) row_ += *run->record.through_cache ? "yes" : "no";
  }
  put_row(out_, row_);
  write_out_.wrote(row_.size());
}

}  // namespace report
