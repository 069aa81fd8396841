#include "report/json_export.h"

#include <array>
#include <cstdint>
#include <string>

#include "report/number_text.h"

namespace report {
namespace {

// The length of the valid UTF-8 sequence starting the text, or 0.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
  static constexpr std::array<uint32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

std::string escaped(uint32_t code) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "\\u%04x", static_cast<unsigned>(code));
  return text.data();
}

std::string optional_number(const std::optional<double>& value) { return value ? plain_number(*value) : "null"; }

std::string setting_value(const HeaderField& field, const std::optional<std::string>& value) {
  if (!value) return "null";
  switch (field.kind) {
    case ValueKind::text: return json_string(*value);
    case ValueKind::number: return value->empty() ? "null" : *value;
    case ValueKind::flag: return value->empty() ? "null" : *value == "Y" ? "true" : "false";
  }
  return "null";
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += escaped(c);
    } else if (c >= 0x80) {
      const std::size_t length = utf8_length(text.substr(i));
      if (length == 0) {
        out += escaped(c);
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
  return out + "\"";
}

JsonExport::JsonExport(std::FILE* out, std::string_view raw_name) : out_(out) {
  put("{\n  \"file\": " + json_string(raw_name) + ",\n  \"tests\": [");
}

void JsonExport::put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

void JsonExport::section(const SectionHeader& header) {
  std::string text = first_section_ ? "\n" : ",\n";
  first_section_ = false;
  first_record_ = true;
  text += "    {\n      \"test\": " + std::to_string(header.number) + ",\n";
  text += "      \"line\": " + std::to_string(header.line) + ",\n";
  text += "      \"date\": " + json_string(header.date) + ",\n";
  text += "      \"date_iso\": " + (header.date_iso.empty() ? "null" : json_string(header.date_iso)) + ",\n";
  for (std::size_t f = 0; f < header_fields.size(); ++f) {
    text += "      " + json_string(header_fields[f].key) + ": " + setting_value(header_fields[f], header.values[f]) +
            ",\n";
  }
  text += "      \"throughput_unit\": " + json_string(throughput_unit(header.kind)) + ",\n";
  text += "      \"records\": [";
  put(text);
}

void JsonExport::record(const SectionHeader& header, const StationRecord& record) {
  std::string text = first_record_ ? "\n" : ",\n";
  first_record_ = false;
  text += "        {\"line\": " + std::to_string(record.line) + ", \"station\": " + json_string(record.station);
  for (const RecordField field : shown_fields(header.kind)) {
    text += ", " + json_string(record_field_keys[field]) + ": " + optional_number(record.fields[field]);
  }
  put(text + "}");
}

void JsonExport::section_end(const SectionHeader&, const std::optional<SectionTotals>& totals) {
  std::string text = first_record_ ? "],\n" : "\n      ],\n";
  if (totals) {
    const std::string sum = total_number(totals->sum);
    text += "      \"totals\": {\"throughput\": " + (sum.empty() ? "null" : sum) +
            ", \"stations\": " + std::to_string(totals->count) + "}\n    }";
  } else {
    text += "      \"totals\": null\n    }";
  }
  put(text);
}

void JsonExport::finish() { put(first_section_ ? "]\n}\n" : "\n  ]\n}\n"); }

}  // namespace report
