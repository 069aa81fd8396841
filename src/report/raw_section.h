#pragma once
// One test section of the raw data file as the report tool sees it: the
// settings of its header and its station records, field by field.

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "results/raw_data_reader.h"

namespace report {

enum class TestKind { nic, io, cpu, unknown };

enum class ValueKind { text, number, flag };

// A setting line of the header: "Label:\t value", the unit after the number.
struct HeaderField {
  std::string_view label;
  std::string_view key;
  ValueKind kind;
  std::string_view unit;
};

inline constexpr std::array<HeaderField, 17> header_fields = {{
    {"User Name", "user", ValueKind::text, ""},
    {"LAN Tested", "lan", ValueKind::text, ""},
    {"Test File", "test_file_kb", ValueKind::number, "kb"},
    {"IO Blocks", "io_block_bytes", ValueKind::number, "b"},
    {"Do Writes", "do_writes", ValueKind::flag, ""},
    {"Sequential", "sequential", ValueKind::flag, ""},
    {"R/W Ratio", "rw_ratio", ValueKind::number, ""},
    {"NT Blocks", "nic_block_bytes", ValueKind::number, "b"},
    {"Test Length", "test_length_min", ValueKind::number, "minutes"},
    {"Variance", "variance_sec", ValueKind::number, "seconds"},
    {"Blank Int.", "blank_interval_min", ValueKind::number, "minutes"},
    {"Common Path", "common_path", ValueKind::text, ""},
    {"Data File", "data_file", ValueKind::text, ""},
    {"Batch File", "batch_file", ValueKind::text, ""},
    {"Stats File", "stats_file", ValueKind::text, ""},
    {"Comment", "comment", ValueKind::text, ""},
    {"Test Type", "test_type", ValueKind::text, ""},
}};
inline constexpr std::size_t test_length_field = 8;
inline constexpr std::size_t test_type_field = 16;

// The fields a station record may hold after its station ID.
enum RecordField { throughput, writes, reads, seconds, seconds_per_write, seconds_per_read, tasks, record_field_count };
inline constexpr std::array<std::string_view, record_field_count> record_field_keys = {
    "throughput", "writes", "reads", "seconds", "seconds_per_write", "seconds_per_read", "tasks"};

struct SectionHeader {
  int number = 0;         // 1 for the first section of the file
  std::size_t line = 0;   // of its opening marker
  std::string date;       // as written
  std::string date_iso;   // the same as yyyy-mm-ddThh:mm:ss, empty when it is no date
  // Each setting as written, blanks around it and the unit dropped; a number
  // or flag that is none is empty.
  std::array<std::optional<std::string>, header_fields.size()> values;
  TestKind kind = TestKind::unknown;
};

// A number of a station record and its text as the record holds it.
struct RecordNumber {
  double value = 0.0;
  std::string_view text;  // into the line being read, blanks trimmed
  bool json_text = false;  // the text is a JSON number, and written as it stands
  bool finite() const { return std::isfinite(value); }
};

// Its texts point into the line being read: valid while the record is handed on.
struct StationRecord {
  std::size_t line = 0;
  std::string_view text;  // the line without its end: the texts below lie in it
  std::string_view station;
  std::array<std::optional<RecordNumber>, record_field_count> fields;
};

// Where messages about the input go: one per fault, naming its line.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void warn(std::size_t line, const std::string& message) = 0;
};

TestKind test_kind(std::string_view test_type);
// "NIC", "I/O", "CPU" or "other".
std::string_view kind_name(TestKind kind);
// "bits/s", or "tasks/s" for the CPU test.
std::string_view throughput_unit(TestKind kind);
// The fields a record of this kind shows, in the order of its line.
std::span<const RecordField> shown_fields(TestKind kind);

// Reads one header line (the first is the date) into the header.
void read_header_line(SectionHeader& header, std::size_t index, const RawDataPiece& piece, Diagnostics& diagnostics);
// After the last header line: settings missing from it are told.
void finish_header(SectionHeader& header, Diagnostics& diagnostics);
// A station record; a field that is missing or no number stays empty, and is
// told, as is a number that is not finite (inf, nan, 1e400).
StationRecord read_station_record(const SectionHeader& header, const RawDataPiece& piece, Diagnostics& diagnostics);
// The same from the line without its line end, and its number.
StationRecord read_station_record(const SectionHeader& header, std::string_view line, std::size_t number,
                                  Diagnostics& diagnostics);

}  // namespace report
