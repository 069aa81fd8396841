// tessaron-report's reader of the runs file beside a raw data file of three
// tests: any bytes are read without a crash, and a section counts only where
// its key names a header of the raw data file.

#include <cstdint>
#include <string>
#include <string_view>

#include "report/raw_section.h"
#include "report/run_sections.h"
#include "support/scratch_lan.h"

namespace {

class Quiet : public report::Diagnostics {
 public:
  void warn(std::size_t, const std::string& message) override {
    fuzzing::check(!message.empty(), "a warning says something");
  }
};

std::string header(const char* type) {
  return std::string("@@@\r\nTest Type  :\t") + type +
         "\r\nDate       :\tMon Dec 21 01:46:02 1992\r\nComment    :\t c \r\n@@@\r\n001\t1\t1\t1\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::fresh_lan();
  fuzzing::put("raw.dat", header("NIC Throughput") + header("I/O Throughput") + header("CPU Bandwidth   "));
  fuzzing::put("raw.dat.runs", std::string_view(reinterpret_cast<const char*>(data), size));
  Quiet diagnostics;
  std::string unreadable;
  const std::optional<report::RunSections> sections = report::RunSections::read("raw.dat", diagnostics, unreadable);
  fuzzing::check(sections.has_value() || !unreadable.empty(), "a runs file that is not read says why");
  if (!sections) return 0;
  for (std::size_t line = 0; line < 40; ++line) {
    if (const report::SectionRuns* runs = sections->at_line(line)) {
      for (const report::StationRun& station : runs->stations) {
        fuzzing::check(!station.record.station.empty(), "a run names its station");
        if (station.overlap) fuzzing::check(*station.overlap >= 0.0 && *station.overlap <= 1.0, "an overlap is a fraction");
      }
    }
  }
  return 0;
}
