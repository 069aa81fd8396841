#include "report/raw_section.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "report/number_text.h"

namespace report {
namespace {

// A layout lists the tab-separated columns after the station ID in line order, and its entries are
// indexes into StationRecord::fields. Position and index can differ: the second column of a CPU
// record is tasks, stored at fields[6], and the third is seconds, at fields[3].
constexpr std::array<RecordField, 6> transfer_layout = {throughput, writes, reads, seconds, seconds_per_write,
                                                        seconds_per_read};
constexpr std::array<RecordField, 3> cpu_layout = {throughput, tasks, seconds};
constexpr std::array<RecordField, 1> unknown_layout = {throughput};

constexpr std::array<RecordField, 4> nic_shown = {throughput, reads, seconds, seconds_per_read};

std::span<const RecordField> record_layout(TestKind kind) {
  switch (kind) {
    case TestKind::nic:
    case TestKind::io: return transfer_layout;
    case TestKind::cpu: return cpu_layout;
    case TestKind::unknown: break;
  }
  return unknown_layout;
}

// The next tab from the position on: fields are a few characters long,
// shorter than a library search takes to set out.
std::size_t next_tab(std::string_view line, std::size_t from) {
  for (; from < line.size(); ++from) {
    if (line[from] == '\t') return from;
  }
  return std::string_view::npos;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes one line end and leaves tabs alone. trimmed() would also eat a trailing tab, and an empty
// last column would then look like a missing one.
std::string_view without_line_end(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// Quoted for a message; NUL and other control bytes shown as '?'.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (text.size() > 40) out += "...";
  return out + "\"";
}

// Out of a double's range: what strtod makes of it in any locale, infinite or next to 0.
double out_of_range_value(std::string_view text) {
  // Made once and kept; in the C locale the decimal point is '.' whatever locale the process has
  // set.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string copy(text);
  return ::strtod_l(copy.c_str(), nullptr, c_locale);
}

// Whether a plain decimal is a JSON number as it stands: JSON takes no
// leading zero but that of "0" or "0.5".
bool json_plain(std::string_view text) { return text.size() == 1 || text[0] != '0' || text[1] == '.'; }

// The field's number into the record's place for it, which is left empty
// when the text is no number. Filled where it lies: a record is read a few
// million times over, and a copy of each number through the stack costs more
// than its reading.
void read_number(std::string_view text, std::optional<RecordNumber>& field) {
  text = trimmed(text);
  RecordNumber& number = field.emplace();
  number.text = text;
  if (const std::optional<double> plain = plain_decimal(text)) {
    number.value = *plain;
    number.json_text = json_plain(text);
    return;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
  if (text.empty() || end != text.data() + text.size() || (error != std::errc{} && error != std::errc::result_out_of_range)) {
    field.reset();
    return;
  }
  if (error == std::errc::result_out_of_range) number.value = out_of_range_value(text);
  number.json_text = is_json_number(text);
}

// The field from `from` to the next tab read into the record's place for
// it; that tab's position, npos at the line's end. A plain decimal up to the
// tab, the usual field, is read in the same pass that finds its end.
std::size_t read_field(std::string_view line, std::size_t from, std::optional<RecordNumber>& field) {
  const std::string_view rest = line.substr(from);
  if (const std::optional<PlainDecimal> plain = leading_plain_decimal(rest);
      plain && (plain->length == rest.size() || rest[plain->length] == '\t')) {
    RecordNumber& number = field.emplace();
    number.text = rest.substr(0, plain->length);
    number.value = plain->value;
    number.json_text = json_plain(number.text);
    return plain->length == rest.size() ? std::string_view::npos : from + plain->length;
  }
  const std::size_t next = next_tab(line, from);
  read_number(line.substr(from, next == std::string_view::npos ? next : next - from), field);
  return next;
}

// A whole number followed by its unit, if it has one.
std::optional<std::string> setting_number(std::string_view value, std::string_view unit) {
  std::size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
  // With the unit "kb", both "64 kb" and "64kb" pass and "64" does not; with an empty unit only
  // blanks may follow the digits.
  if (digits == 0 || trimmed(value.substr(digits)) != unit) return std::nullopt;
  // Leading zeros dropped: JSON takes none.
  const std::size_t first = std::min(value.find_first_not_of('0'), digits - 1);
  return std::string(value.substr(first, digits - first));
}

std::string iso_date(std::string_view date) {
  static constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string text(date);
  char weekday[4] = {}, month[4] = {};
  int day = 0, hour = 0, minute = 0, second = 0, year = 0, used = 0;
  // "Tue Mar  5 14:07:09 1996" becomes "1996-03-05T14:07:09". %n stores how many characters were
  // read and is not counted among the seven; comparing it with the length turns away a line with
  // more text after the year.
  if (std::sscanf(text.c_str(), "%3s %3s %d %d:%d:%d %d%n", weekday, month, &day, &hour, &minute, &second, &year,
                  &used) != 7 ||
      static_cast<std::size_t>(used) != text.size()) {
    return {};
  }
  for (std::size_t m = 0; m < months.size(); ++m) {
    if (months[m] != month) continue;
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || year < 0 || year > 9999) return {};
    char iso[64];
    std::snprintf(iso, sizeof iso, "%04d-%02zu-%02dT%02d:%02d:%02d", year, m + 1, day, hour, minute, second);
    return iso;
  }
  return {};
}

// What is wrong with a record, in one message: only records with a fault
// come here, so the common path builds no text.
void tell_faults(const SectionHeader& header, const StationRecord& record, std::string_view line,
                 Diagnostics& diagnostics) {
  std::string faults;
  const auto fault = [&faults](const std::string& text) { faults += (faults.empty() ? "" : "; ") + text; };
  if (record.station.empty()) fault("no station ID");
  const std::span<const RecordField> layout = record_layout(header.kind);
  std::size_t tab = line.find('\t');
  std::string missing;
  // Splits the line at the same tabs as read_station_record(), so that column and
  // record.fields[field] belong together. Once tab is npos the line has ended, and the remaining
  // fields of the layout are gathered as missing.
  for (const RecordField field : layout) {
    const std::string key(record_field_keys[field]);
    if (tab == std::string_view::npos) {
      missing += (missing.empty() ? "" : ", ") + key;
      continue;
    }
    const std::size_t next = line.find('\t', tab + 1);
    const std::string_view column = line.substr(tab + 1, next == std::string_view::npos ? next : next - tab - 1);
    tab = next;
    const std::optional<RecordNumber>& number = record.fields[field];
    if (!number) fault(key + " " + quoted(column) + " is no number");
    else if (!number->finite()) {
      fault(key + " " + quoted(column) + " is not a finite number" +
            (field == throughput ? ", left out of the totals and charts" : ""));
    }
  }
  if (!missing.empty()) fault("lacks " + missing);
  // The layout of an unknown kind holds just the throughput, so further columns are no fault
  // there.
  if (header.kind != TestKind::unknown && tab != std::string_view::npos) {
    fault("more fields than a " + std::string(kind_name(header.kind)) + " record holds");
  }
  diagnostics.warn(record.line, "record of station " + quoted(record.station) + ": " + faults);
}

}  // namespace

TestKind test_kind(std::string_view test_type) {
  test_type = trimmed(test_type);
  if (test_type == "NIC Throughput") return TestKind::nic;
  if (test_type == "I/O Throughput") return TestKind::io;
  if (test_type == "CPU Bandwidth") return TestKind::cpu;
  return TestKind::unknown;
}

std::string_view kind_name(TestKind kind) {
  switch (kind) {
    case TestKind::nic: return "NIC";
    case TestKind::io: return "I/O";
    case TestKind::cpu: return "CPU";
    case TestKind::unknown: break;
  }
  return "other";
}

std::string_view throughput_unit(TestKind kind) { return kind == TestKind::cpu ? "tasks/s" : "bits/s"; }

std::span<const RecordField> shown_fields(TestKind kind) {
  if (kind == TestKind::nic) return nic_shown;
  return record_layout(kind);
}

void read_header_line(SectionHeader& header, std::size_t index, const RawDataPiece& piece, Diagnostics& diagnostics) {
  const std::string_view line = without_line_end(piece.text);
  const std::size_t colon = line.find(':');
  // The first colon splits the line, so a value may hold colons itself. A date line has colons
  // too, but the part before the first, such as "Tue Mar  5 14", matches no label and falls
  // through to the index test below.
  const std::string_view label = colon == std::string_view::npos ? std::string_view{} : trimmed(line.substr(0, colon));
  for (std::size_t f = 0; f < header_fields.size(); ++f) {
    const HeaderField& field = header_fields[f];
    if (field.label != label) continue;
    if (header.values[f]) {
      diagnostics.warn(piece.line, "a second \"" + std::string(label) + "\" line in this header; the first is kept");
      return;
    }
    const std::string_view value = trimmed(line.substr(colon + 1));
    switch (field.kind) {
      case ValueKind::text: header.values[f] = std::string(value); break;
      case ValueKind::number:
        header.values[f] = setting_number(value, field.unit);
        if (!header.values[f]) {
          diagnostics.warn(piece.line, std::string(label) + " " + quoted(value) + " is no number" +
                                           (field.unit.empty() ? "" : " of " + std::string(field.unit)));
          // Empty rather than absent: the line was there, so finish_header() does not list the
          // setting as missing too, and a later line with this label counts as the second.
          header.values[f] = "";
        }
        break;
      case ValueKind::flag:
        if (value == "Y" || value == "N") {
          header.values[f] = std::string(value);
        } else {
          diagnostics.warn(piece.line, std::string(label) + " " + quoted(value) + " is neither Y nor N");
          header.values[f] = "";
        }
        break;
    }
    return;
  }
  // Reached when no label matched, so a first line that is a setting is stored as one and the date
  // stays empty.
  if (index == 0) {
    header.date = std::string(line);
    header.date_iso = iso_date(line);
    return;
  }
  diagnostics.warn(piece.line, "not a setting of the header: " + quoted(line));
}

void finish_header(SectionHeader& header, Diagnostics& diagnostics) {
  std::string missing;
  std::size_t missing_count = 0;
  for (std::size_t f = 0; f < header_fields.size(); ++f) {
    if (header.values[f]) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(header_fields[f].label);
    ++missing_count;
  }
  const std::string test = "the header of test " + std::to_string(header.number);
  if (missing_count == header_fields.size()) diagnostics.warn(header.line, test + " holds no settings");
  else if (missing_count > 0) diagnostics.warn(header.line, test + " lacks " + missing);
  const std::optional<std::string>& type = header.values[test_type_field];
  header.kind = type ? test_kind(*type) : TestKind::unknown;
  // An absent type is already among the missing settings told above, so it gets no second message.
  if (type && !type->empty() && header.kind == TestKind::unknown) {
    diagnostics.warn(header.line, "test " + std::to_string(header.number) + " has the unknown test type " +
                                      quoted(*type) + ": its records give the station and throughput only");
  }
}

StationRecord read_station_record(const SectionHeader& header, std::string_view line, std::size_t number,
                                  Diagnostics& diagnostics) {
  StationRecord record;
  record.line = number;
  record.text = line;
  const std::span<const RecordField> layout = record_layout(header.kind);
  std::size_t tab = next_tab(line, 0);
  record.station = line.substr(0, tab);
  bool sound = !record.station.empty();
  std::size_t taken = 0;
  for (; taken < layout.size() && tab != std::string_view::npos; ++taken) {
    std::optional<RecordNumber>& field = record.fields[layout[taken]];
    const std::size_t next = read_field(line, tab + 1, field);
    sound = sound && field && field->finite();
    tab = next;
  }
  sound = sound && taken == layout.size() && (header.kind == TestKind::unknown || tab == std::string_view::npos);
  if (!sound) tell_faults(header, record, line, diagnostics);
  return record;
}

StationRecord read_station_record(const SectionHeader& header, const RawDataPiece& piece, Diagnostics& diagnostics) {
  return read_station_record(header, without_line_end(piece.text), piece.line, diagnostics);
}

}  // namespace report
