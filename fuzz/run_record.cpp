// A station's run record line, with its latency histograms, as the
// coordinator reads a run file and the report reads the runs file: what is
// accepted reads back as itself, and a refused line says why.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "station/run_record.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string why;
  const std::optional<RunRecord> record =
      parse_run_record(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (!record) {
    fuzzing::check(!why.empty(), "a refused line says why");
    return 0;
  }
  fuzzing::check(!record->station.empty(), "a record names its station");
  if (record->start_ns && record->end_ns) fuzzing::check(*record->start_ns <= *record->end_ns, "a run ends after it starts");
  const std::string line = run_record_line(*record);
  const std::optional<RunRecord> again = parse_run_record(line, why);
  fuzzing::check(again && run_record_line(*again) == line, "an accepted record reads back as itself");
  return 0;
}
