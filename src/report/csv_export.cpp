#include "report/csv_export.h"

#include <string>
#include <string_view>

#include "report/number_text.h"

namespace report {
namespace {

struct Row {
  std::string text;
  bool started = false;
};

// RFC 4180: a cell holding a separator, a quote or a line end is quoted.
void put_cell(Row& row, std::string_view cell) {
  if (row.started) row.text += ',';
  row.started = true;
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    row.text += cell;
    return;
  }
  row.text += '"';
  for (const char c : cell) {
    if (c == '"') row.text += '"';
    row.text += c;
  }
  row.text += '"';
}

// Cells that were made by put_cell already.
void put_cells(Row& row, std::string_view cells) {
  if (row.started) row.text += ',';
  row.started = true;
  row.text += cells;
}

void put_row(std::FILE* out, Row& row) {
  row.text += '\n';
  std::fwrite(row.text.data(), 1, row.text.size(), out);
}

}  // namespace

CsvExport::CsvExport(std::FILE* out) : out_(out) {
  Row row;
  for (const std::string_view name : {"test", "line", "date", "date_iso"}) put_cell(row, name);
  for (const HeaderField& field : header_fields) put_cell(row, field.key);
  put_cell(row, "throughput_unit");
  put_cell(row, "station");
  for (const std::string_view key : record_field_keys) put_cell(row, key);
  put_row(out_, row);
}

void CsvExport::section(const SectionHeader& header) {
  Row row;
  put_cell(row, header.date);
  put_cell(row, header.date_iso);
  for (const std::optional<std::string>& value : header.values) put_cell(row, value.value_or(""));
  put_cell(row, throughput_unit(header.kind));
  settings_ = std::move(row.text);
}

void CsvExport::record(const SectionHeader& header, const StationRecord& record) {
  Row row;
  put_cell(row, std::to_string(header.number));
  put_cell(row, std::to_string(record.line));
  put_cells(row, settings_);
  put_cell(row, record.station);
  std::array<bool, record_field_count> shown{};
  for (const RecordField field : shown_fields(header.kind)) shown[field] = true;
  for (std::size_t f = 0; f < record_field_count; ++f) {
    put_cell(row, shown[f] && record.fields[f] ? plain_number(*record.fields[f]) : "");
  }
  put_row(out_, row);
}

}  // namespace report
