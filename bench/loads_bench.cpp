// The loads against the reference tools, in one run, on the same file and
// block size: the NIC load against dd, the CPU load against a bare loop of
// chdir("."). Prints each rate and the ratio load / reference.
//
//   loads_bench [seconds per measurement, default 3] [directory for the test file]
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

#include "coord/station_identity.h"
#include "loads/cpu_test.h"
#include "loads/nic_test.h"
#include "params/test_parameters.h"
#include "shell/program_state.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The count field of the capture record the load just wrote.
double captured_count(const fs::path& common, int field) {
  std::ifstream record(common / "yxzvq001.x$x");
  std::string value;
  for (int i = 0; i <= field; ++i) std::getline(record, value, '\t');
  return std::strtod(value.c_str(), nullptr);
}

// Drops the file's cached pages, as the load does at every rewind.
void drop_cache(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// dd's bytes per second reading the whole file once.
double dd_rate(const fs::path& file, uint32_t block, const char* iflag) {
  if (std::string_view(iflag) == "cold") {
    drop_cache(file);
    iflag = "";
  }
  const std::string command = "dd if='" + file.string() + "' of=/dev/null bs=" + std::to_string(block) +
                              (iflag[0] != '\0' ? std::string(" iflag=") + iflag : std::string()) + " 2>/dev/null";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0.0;
  return static_cast<double>(fs::file_size(file) / block * block) / seconds_since(start);
}

double nic_rate(const fs::path& common, uint32_t block, int32_t length_ms) {
  test_parameters.nic_block_size = block;
  const auto start = Clock::now();
  if (run_nic_test(length_ms) != 0) return 0.0;
  return captured_count(common, 3) * block / seconds_since(start);
}

double bare_chdir_rate(double seconds) {
  uint64_t count = 0;
  const auto start = Clock::now();
  while (true) {
    [[maybe_unused]] const int changed = ::chdir(".");
    if (++count % 100 == 0 && seconds_since(start) >= seconds) break;
  }
  return static_cast<double>(count) / seconds_since(start);
}

double cpu_rate(const fs::path& common, int32_t length_ms) {
  const auto start = Clock::now();
  run_cpu_test(length_ms);
  return captured_count(common, 2) / seconds_since(start);
}

void report(const char* what, double load, double reference, const char* unit, double target) {
  std::printf("%-44s load %12.0f %s  reference %12.0f %s  ratio %.3f (target >= %.2f)\n", what, load, unit,
              reference, unit, reference > 0 ? load / reference : 0.0, target);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const int rounds = 3;
  const int32_t length_ms = static_cast<int32_t>(seconds * 1000);
  const fs::path dir = fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) /
                       ("tessaron-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  const fs::path file = dir / "load.bin";
  {
    std::vector<char> chunk(1 << 20, 'x');
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 256; ++i) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  station_identity.station_id = "001";
  test_parameters.common_path = dir.string();
  program_path = file.string();

  std::printf("Tessaron loads against reference tools, %.1f s a measurement, best of %d, file %s (256 MiB)\n",
              seconds, rounds, file.c_str());
  // 4096 takes direct reads on this file system. 65532 does not: the load reads
  // through the cache and drops the file's pages at every rewind, so its
  // like-for-like reference is dd on a file whose pages were dropped; a
  // warm-cache dd, which reads memory rather than the disk, is shown beside it.
  double direct_load = 0, direct_dd = 0, cached_load = 0, cold_dd = 0, warm_dd = 0, cpu_load = 0, cpu_bare = 0;
  for (int round = 0; round < rounds; ++round) {
    direct_load = std::max(direct_load, nic_rate(dir, 4096, length_ms));
    direct_dd = std::max(direct_dd, dd_rate(file, 4096, "direct"));
    cached_load = std::max(cached_load, nic_rate(dir, 65532, length_ms));
    cold_dd = std::max(cold_dd, dd_rate(file, 65532, "cold"));
    warm_dd = std::max(warm_dd, dd_rate(file, 65532, ""));
    cpu_load = std::max(cpu_load, cpu_rate(dir, length_ms));
    cpu_bare = std::max(cpu_bare, bare_chdir_rate(seconds));
  }
  report("NIC 4096 B, direct, vs dd iflag=direct", direct_load, direct_dd, "B/s", 0.97);
  report("NIC 65532 B, cached, vs dd, pages dropped", cached_load, cold_dd, "B/s", 0.97);
  report("NIC 65532 B, cached, vs dd warm cache", cached_load, warm_dd, "B/s", 0.97);
  report("CPU units vs bare chdir(\".\") loop", cpu_load, cpu_bare, "u/s", 0.90);

  fs::remove_all(dir);
  return 0;
}
