// The statistics report over a raw data file of any bytes: always written,
// both locks released.

#include <cstdint>
#include <string_view>

#include "results/statistics.h"
#include "support/scratch_lan.h"

namespace {

constexpr std::string_view parameters =
    "User\nLAN\n512\n1\n1\n1\n1\n4096\n1\n0\n20\nq:\\\nraw.dat\nbatch.dat\nstat.dat\nQX Dezo(tm) Tessaron(tm) Version 2.10\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::fresh_lan();
  fuzzing::put("qxlparms.cfg", parameters);
  fuzzing::put("raw.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzzing::check(produce_statistics() == 0, "statistics are produced from any raw data");
  fuzzing::check(fuzzing::exists("stat.dat"), "the statistics file is there");
  fuzzing::check(!fuzzing::exists("statopt.sem") && !fuzzing::exists("evalopt.sem"), "both locks are released");
  return 0;
}
