// What timing each operation into the latency histograms costs the I/O load:
// random 4 KiB reads of a file on tmpfs, the load run with its transfers
// timed and untimed in turn, back to back; per round the share of
// operations per second that timing takes, what one timed operation costs
// by itself (two clock readings and the count), and how the operation
// clock kept time against the monotonic clock over the round.
// The same source builds against an older tree, so that bench/exact.sh can
// run both builds in one run.
//
//   timing_cost [seconds per measurement, default 2] [rounds, default 5]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "comparison.h"
#include "operation_timing.h"
#include "reference_tools.h"
#include "loads/io_load.h"
#include "loads/load_run.h"
#include "platform/dos/clock.h"
#include "platform/fileserver/file_server.h"
#include "station/latency_histogram.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::seconds_since;

namespace {

double load_rate(const fs::path& dir, int32_t length_ms) {
  make_io_test_file();
  const auto start = Clock::now();
  if (run_io_test(length_ms) != 0) return 0.0;
  return (bench::captured_field(dir, 2) + bench::captured_field(dir, 3)) / seconds_since(start);
}


}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const fs::path dir = fs::path("/dev/shm") / ("tessaron-timing-cost-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  if (std::freopen("/dev/null", "w", stderr) == nullptr) return 1;
  station_identity.station_id = "001";
  test_parameters.common_path = dir.string();
  test_parameters.io_file_size_kb = 64 * 1024;
  test_parameters.io_block_size = 4096;
  test_parameters.sequential = 0;
  test_parameters.do_writes = 0;
  test_parameters.rw_ratio = 0;
  const auto length_ms = static_cast<int32_t>(seconds * 1000);
  for (int round = 0; round < rounds; ++round) {
    double timed = 0, untimed = 0;
    for (const bool timing : {round % 2 == 0, round % 2 != 0}) {
      time_operations = timing;
      const int64_t clock_before = dos::operation_clock_ns(), monotonic_before = dos::monotonic_ns();
      (timing ? timed : untimed) = load_rate(dir, length_ms);
      const int64_t clock_after = dos::operation_clock_ns(), monotonic_after = dos::monotonic_ns();
      if (timing) {
        const double kept = static_cast<double>(clock_after - clock_before) /
                            static_cast<double>(monotonic_after - monotonic_before);
        std::printf("round %d clock/monotonic %.6f\n", round + 1, kept);
      }
    }
    std::printf("round %d timed %.0f untimed %.0f cost %.2f %% op %.1f ns\n", round + 1, timed, untimed,
                100.0 * (1.0 - bench::ratio(timed, untimed)), bench::timing_ns(5'000'000));
    std::fflush(stdout);
  }
  time_operations = true;
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
