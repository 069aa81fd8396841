// The loads against the reference tools, in one run, on the same file and
// block size: the NIC load against dd, the CPU load against a bare loop of
// chdir("."). Prints each rate and the ratio load / reference, with the
// load as a station runs it (each read timed, its series kept), without
// the series and untimed, and what the series and the timing cost.
//
//   loads_bench [seconds per measurement, default 3] [directory for the test file] [rounds, default 5]
//
// The directory should be on a disk file system (tmpfs takes no direct reads).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "comparison.h"
#include "counting_ways.h"
#include "operation_timing.h"
#include "reference_tools.h"
#include "loads/cpu_load.h"
#include "loads/load_run.h"
#include "platform/dos/clock.h"
#include "station/common_files.h"
#include "station/latency_histogram.h"
#include "loads/nic_load.h"
#include "loads/series_recorder.h"
#include "platform/fileserver/file_server.h"
#include "platform/fileserver/lock_stamps.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Comparison;
using bench::seconds_since;

namespace {

// The load's bytes per second; `blocks` gets the number of blocks it read.
double nic_rate(const fs::path& common, uint32_t block, int32_t length_ms, uint64_t& blocks) {
  test_parameters.nic_block_size = block;
  const auto start = Clock::now();
  if (run_nic_test(length_ms) != 0) return 0.0;
  blocks = static_cast<uint64_t>(bench::captured_field(common, 3));
  return static_cast<double>(blocks) * block / seconds_since(start);
}

// The same with the series beside it, as a station runs: each operation
// counted in the bin of its end, a bin closed each second of its clock.
double series_ns() {
  constexpr int operations = 10'000'000;
  SeriesRecorder series;
  LatencyHistogram reads, writes;
  series.begin(dos::operation_clock_ns(), dos::operation_clock_ns(), true, 4096);
  const auto start = Clock::now();
  for (int i = 0; i < operations; ++i) {
    const int64_t before = dos::operation_clock_ns();
    const int64_t after = dos::operation_clock_ns();
    series.read_ended(after, after - before);
  }
  series.finish(reads, writes);
  return seconds_since(start) * 1e9 / operations;
}

double cpu_rate(const fs::path& common, int32_t length_ms) {
  const auto start = Clock::now();
  run_cpu_test(length_ms);
  return bench::captured_field(common, 2) / seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const int file_mib = 512;
  const int32_t length_ms = static_cast<int32_t>(seconds * 1000);
  const fs::path dir = fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) /
                       ("tessaron-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // The NIC load reads the program's copy in the common path.
  const fs::path file = dir / program_copy_name;
  {
    std::vector<char> chunk(1 << 20, 'x');
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < file_mib; ++i) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  station_identity.station_id = "001";
  test_parameters.common_path = dir.string();
  // A station always holds a stamped file during its load (its presence
  // file, or a coordinator's locks): the load looks at its stamps after every block.
  const fs::path held = dir / "held.sem";
  std::ofstream{held};
  fileserver::hold_stamped(held.string());

  std::printf("Tessaron loads against reference tools, %.1f s a measurement, median of %d rounds, file %s (%d MiB)\n",
              seconds, rounds, file.c_str(), file_mib);
  // 4096 takes direct reads on this file system, and dd reads as many blocks
  // as the load did. 65532 does not: the load reads through the cache and
  // drops the file's pages at every rewind, so its like-for-like reference is
  // dd on a file whose pages were dropped; a warm-cache dd, which reads memory
  // rather than the disk, is shown beside it.
  // Each read timed and its series kept, as a station runs; without the series; untimed.
  bench::CountingWays direct("NIC 4096 B, direct, vs dd iflag=direct", true);
  Comparison cold("NIC 65532 B, cached, vs dd, pages dropped");
  Comparison warm("NIC 65532 B, cached, vs dd warm cache");
  bench::CountingWays cpu("CPU units vs bare chdir(\".\") loop", false);
  // dd reads what the load read in this round or, when it goes first, in the last one.
  uint64_t direct_blocks = 0;
  uint64_t blocks = 0;
  for (int round = 0; round < rounds; ++round) {
    direct.round(round, [&] { return nic_rate(dir, 4096, length_ms, direct_blocks); },
                 [&] { return bench::dd_rate(file, 4096, "direct", direct_blocks); });
    cold.round(round, [&] { return nic_rate(dir, 65532, length_ms, blocks); }, [&] { return bench::dd_rate(file, 65532, "cold"); });
    warm.round(round, [&] { return nic_rate(dir, 65532, length_ms, blocks); }, [&] { return bench::dd_rate(file, 65532, ""); });
    cpu.round(round, [&] { return cpu_rate(dir, length_ms); }, [&] { return bench::bare_chdir_rate(seconds); });
  }
  direct.report("B/s", 0.97);
  std::printf("%-52s one operation timed into the histogram: %.1f ns, into the series: %.1f ns\n", "", bench::timing_ns(),
              series_ns());
  cold.report("B/s", 0.97);
  warm.report("B/s", 0.97);
  cpu.report("u/s", 0.90);

  fileserver::release_stamped(held.string());
  fs::remove_all(dir);
  return 0;
}
