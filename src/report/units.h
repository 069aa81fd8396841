#pragma once
// The units an admin reads beside the record's bits per second: bytes per
// second (MB/s, or MiB/s) for NIC and I/O tests, operations per second for I/O.

#include <optional>
#include <string_view>

#include "report/raw_section.h"

namespace report {

struct ByteUnit {
  std::string_view name;  // as the table and charts show it
  std::string_view key;   // the CSV column and JSON key
  double bytes;           // in one of it
};
inline constexpr ByteUnit decimal_unit{"MB/s", "mb_per_s", 1e6};
inline constexpr ByteUnit binary_unit{"MiB/s", "mib_per_s", 1048576.0};

bool has_byte_rate(TestKind kind);
double byte_rate(double bits_per_second, const ByteUnit& unit);
// Reads and writes over the record's seconds; none for a test other than
// I/O, or when a field is missing, not finite, or the seconds are 0.
std::optional<double> record_iops(TestKind kind, const StationRecord& record);

}  // namespace report
