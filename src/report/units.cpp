/*
 * Derives byte rates and operations per second from a record's numbers.
 */
#include "report/units.h"

namespace report {

bool has_byte_rate(TestKind kind) { return kind == TestKind::nic || kind == TestKind::io; }

// For example, 8e8 bits per second is 1e8 bytes, or 100 MB/s.
double byte_rate(double bits_per_second, const ByteUnit& unit) { return bits_per_second / 8.0 / unit.bytes; }

std::optional<double> record_iops(TestKind kind, const StationRecord& record) {
  if (kind != TestKind::io) return std::nullopt;
  const std::optional<RecordNumber>& r = record.fields[reads];
  const std::optional<RecordNumber>& w = record.fields[writes];
  const std::optional<RecordNumber>& s = record.fields[seconds];
  if (!r || !w || !s || !r->finite() || !w->finite() || !s->finite() || s->value == 0.0) return std::nullopt;
  // 600 reads and 300 writes over 30 seconds give 30 per second.
  return (r->value + w->value) / s->value;
}

}  // namespace report
