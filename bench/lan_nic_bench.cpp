// The NIC load against dd with direct input on the same file, the program's
// copy in a common path on the mount, run on one station of the test LAN
// (bench/lan_nic.sh starts it there). dd is timed by
// its own clock and reads as many blocks as the load did; on a file too short
// for that it reads whole passes, their times summed, so that its restart per
// pass does not count. Prints each rate and the ratio.
//
//   lan_nic_bench common_path [seconds per measurement, default 5] [rounds, default 5]


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loads/nic_load.h"
#include "reference_tools.h"
#include "platform/dos/load_file.h"
#include "platform/fileserver/file_server.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Rate {
  double bytes_per_second = 0;
  uint64_t blocks = 0;
};

// The load's bytes per second: the blocks of the capture record it wrote,
// over the time of the whole call (its opening of the file and its writing of
// the record on the mount included, where dd's clock leaves its opening out).
Rate load_rate(const fs::path& records, uint32_t block, int32_t length_ms) {
  test_parameters.nic_block_size = block;
  const auto start = Clock::now();
  if (run_nic_test(length_ms) != 0) return {};
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto blocks = static_cast<uint64_t>(bench::captured_field(records, 3));
  return {static_cast<double>(blocks) * block / seconds, blocks};
}

// One dd run by its own clock, from the start of the file: bytes and seconds.
bool dd_pass(const std::string& file, uint32_t block, uint64_t count, double& bytes, double& seconds) {
  const std::string command = "dd if='" + file + "' of=/dev/null bs=" + std::to_string(block) + " iflag=direct" +
                              (count > 0 ? " count=" + std::to_string(count) : std::string()) + " 2>&1 >/dev/null";
  std::FILE* dd = ::popen(command.c_str(), "r");
  if (dd == nullptr) return false;
  char line[256];
  bytes = seconds = 0;
  while (std::fgets(line, sizeof line, dd) != nullptr) {
    // "N bytes (...) copied, S s, R MB/s"
    const std::string text(line);
    const std::size_t copied = text.find(" copied, ");
    if (copied == std::string::npos) continue;
    bytes = std::strtod(line, nullptr);
    seconds = std::strtod(text.c_str() + copied + 9, nullptr);
  }
  return ::pclose(dd) == 0 && seconds > 0;
}

// dd's bytes per second: as many blocks as the load read, in one run when the
// file holds them, otherwise whole passes of the file until they add up to the
// measurement, so that dd's restart per pass does not count.
double dd_rate(const std::string& file, uint32_t block, uint64_t blocks, double measurement) {
  double bytes = 0, seconds = 0;
  if (blocks > 0 && blocks * block <= fs::file_size(file)) {
    return dd_pass(file, block, blocks, bytes, seconds) ? bytes / seconds : 0.0;
  }
  double total_bytes = 0, total_seconds = 0;
  while (total_seconds < measurement) {
    if (!dd_pass(file, block, 0, bytes, seconds)) return 0.0;
    total_bytes += bytes;
    total_seconds += seconds;
  }
  return total_bytes / total_seconds;
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  if (argc < 2) {
    std::fprintf(stderr, "usage: lan_nic_bench common_path [seconds] [rounds]\n");
    return 2;
  }
  const fs::path records = fs::absolute(argv[1]);
  const std::string file = (records / program_copy_name).string();
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  station_identity.station_id = "001";
  test_parameters.common_path = records.string();

  std::printf("NIC load against dd iflag=direct on %s (%ju bytes), %.1f s a measurement, median of %d rounds\n",
              file.c_str(), static_cast<uintmax_t>(fs::file_size(file)), seconds, rounds);
  for (const uint32_t block : {4096u, 65532u}) {
    std::vector<double> loads, dds, ratios;
    uint64_t blocks = 0;  // what the load read in this round or, when dd goes first, the last one
    for (int round = 0; round < rounds; ++round) {
      // Alternating order, so that a drift of the LAN falls on both.
      Rate load;
      double dd = 0;
      if (round % 2 == 0) {
        load = load_rate(records, block, static_cast<int32_t>(seconds * 1000));
        blocks = load.blocks;
        dd = dd_rate(file, block, blocks, seconds);
      } else {
        dd = dd_rate(file, block, blocks, seconds);
        load = load_rate(records, block, static_cast<int32_t>(seconds * 1000));
        blocks = load.blocks;
      }
      loads.push_back(load.bytes_per_second);
      dds.push_back(dd);
      ratios.push_back(dd > 0 ? load.bytes_per_second / dd : 0.0);
    }
    std::vector<std::size_t> order(ratios.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&ratios](std::size_t a, std::size_t b) { return ratios[a] < ratios[b]; });
    const std::size_t m = order[order.size() / 2];
    const dos::LoadFile probe(file, block);
    std::printf(
        "NIC %5u B (%s) vs dd iflag=direct: load %11.0f B/s  dd %11.0f B/s  ratio %.3f (rounds %.3f-%.3f; "
        "target >= 0.95)\n",
        static_cast<unsigned>(block), probe.direct() ? "direct" : "cached", loads[m], dds[m], ratios[m],
        ratios[order.front()], ratios[order.back()]);
  }
  fs::remove(records / "yxzvq001.x$x");
  return 0;
}
