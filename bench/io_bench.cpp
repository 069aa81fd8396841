// The I/O load against fio (psync engine, one job) in one run, on the same
// file size, block size and access pattern, in the same I/O mode: on a FUSE
// mount with direct_io (bindfs over a directory of this machine) with direct
// I/O, and on tmpfs; or only in the directory given, such as a network mount.
// Prints each rate in operations per second and the ratio load / fio, with
// the load's transfers timed into its latency histograms and its series
// kept, as a station runs, without the series and untimed, and what the
// series and the timing cost; then the load's p50 and p99 of
// random reads beside fio's completion latency for the same job.
//
//   io_bench [seconds per measurement, default 3] [directory to back the FUSE mount]
//   io_bench seconds --in directory label
//
// Needs root for the FUSE mount (bindfs -o direct_io).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "comparison.h"
#include "counting_ways.h"
#include "reference_tools.h"
#include "loads/io_load.h"
#include "loads/load_run.h"
#include "platform/dos/load_file.h"
#include "platform/fileserver/file_server.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Comparison;
using bench::seconds_since;

namespace {

constexpr uint32_t block_size = 4096;
constexpr uint32_t file_kb = 64 * 1024;

struct Pattern {
  const char* name;
  uint16_t sequential, do_writes, rw_ratio;
  const char* fio_rw;  // fio's rw= and, for a mix, its read share
  int read_percent;
};

constexpr Pattern patterns[] = {
    {"sequential read", 1, 0, 0, "read", 100},
    {"sequential write", 1, 1, 0, "write", 0},
    {"random read", 0, 0, 0, "randread", 100},
    {"random read/write 3", 0, 1, 3, "randrw", 75},
};

// The load's operations per second over the whole run, opening and the closing sync included.
double load_rate(const fs::path& dir, const Pattern& pattern, int32_t length_ms) {
  test_parameters.sequential = pattern.sequential;
  test_parameters.do_writes = pattern.do_writes;
  test_parameters.rw_ratio = pattern.rw_ratio;
  make_io_test_file();
  const auto start = Clock::now();
  if (run_io_test(length_ms) != 0) return 0.0;
  return (bench::captured_field(dir, 2) + bench::captured_field(dir, 3)) / seconds_since(start);
}

double fio_rate(const fs::path& dir, const Pattern& pattern, double seconds, bool direct) {
  std::ostringstream job;
  job << "--ioengine=psync --filename='" << (dir / "fio.dat").string() << "' --size=" << file_kb << "k --bs=" << block_size
      << " --rw=" << pattern.fio_rw << " --direct=" << (direct ? 1 : 0) << " --time_based --runtime=" << seconds
      << " --norandommap --randrepeat=0";
  if (pattern.read_percent != 0 && pattern.read_percent != 100) job << " --rwmixread=" << pattern.read_percent;
  if (pattern.do_writes) job << " --end_fsync=1";
  return bench::fio_iops(job.str());
}

// Whether the load takes direct I/O here, by its own probe rule.
bool takes_direct(const fs::path& dir) {
  const fs::path probe = dir / "probe.bin";
  std::ofstream(probe) << std::string(2 * block_size, 'x');
  bool direct = false;
  int fd = -1;
  if (dos::open_for_load(probe.string(), O_RDWR, block_size, 1, true, direct, fd)) ::close(fd);
  fs::remove(probe);
  return direct;
}

// The load's p50 and p99 of random reads beside fio's completion latency
// for the same job on the same file (psync, one job, offsets at any byte
// as the load's are), per round the load's over fio's.
void compare_latency(const char* place, const fs::path& dir, double seconds, int rounds, bool direct) {
  const Pattern& pattern = patterns[2];
  std::vector<double> p50, p99, load_p50, load_p99, fio_p50, fio_p99;
  const auto fio = [&] {
    std::ostringstream job;
    job << "--ioengine=psync --filename='" << (dir / "iot001.x$x").string() << "' --size=" << file_kb
        << "k --bs=" << block_size << " --rw=randread --blockalign=1 --direct=" << (direct ? 1 : 0)
        << " --time_based --runtime=" << seconds << " --norandommap --randrepeat=0";
    const std::vector<double> clat = bench::fio_read_clat_ns(job.str(), {"50.000000", "99.000000"});
    fio_p50.push_back(clat[0] / 1e3);
    fio_p99.push_back(clat[1] / 1e3);
  };
  const auto load = [&] {
    load_rate(dir, pattern, static_cast<int32_t>(seconds * 1000));
    const LoadRun* run = current_load_run();
    load_p50.push_back(run ? static_cast<double>(run->reads.percentile_ns(0.5)) / 1e3 : 0.0);
    load_p99.push_back(run ? static_cast<double>(run->reads.percentile_ns(0.99)) / 1e3 : 0.0);
  };
  test_parameters.sequential = pattern.sequential;
  test_parameters.do_writes = pattern.do_writes;
  test_parameters.rw_ratio = pattern.rw_ratio;
  for (int round = 0; round < rounds; ++round) {
    // The load makes its file and removes it at its end: fio reads it first, or one made anew after.
    if (round % 2 == 0) {
      make_io_test_file();
      fio();
      load();
    } else {
      load();
      make_io_test_file();
      fio();
      remove_io_test_file();
    }
    p50.push_back(bench::ratio(load_p50.back(), fio_p50.back()));
    p99.push_back(bench::ratio(load_p99.back(), fio_p99.back()));
  }
  for (const auto& [name, ratios, mine, theirs] :
       {std::tuple{"p50", &p50, &load_p50, &fio_p50}, std::tuple{"p99", &p99, &load_p99, &fio_p99}}) {
    const bench::Spread ratio = bench::spread_of(*ratios);
    std::printf("%s, random read latency %s: load %.1f us  fio clat %.1f us  ratio %.3f [%.3f-%.3f] (target 0.90-1.10)\n",
                place, name, bench::spread_of(*mine).median, bench::spread_of(*theirs).median, ratio.median,
                ratio.low, ratio.high);
  }
  std::fflush(stdout);
}

void compare(const char* place, const fs::path& dir, double seconds, int rounds) {
  fs::current_path(dir);  // the test file lies in the current directory
  test_parameters.common_path = dir.string();
  const bool direct = takes_direct(dir);
  for (const Pattern& pattern : patterns) {
    const std::string what = std::string(place) + ", " + pattern.name + (direct ? ", direct" : ", cached");
    // With each transfer timed and the series kept, as a station runs; without the series; untimed.
    bench::CountingWays ways(what, true);
    for (int round = 0; round < rounds; ++round) {
      ways.round(round, [&] { return load_rate(dir, pattern, static_cast<int32_t>(seconds * 1000)); },
                 [&] { return fio_rate(dir, pattern, seconds, direct); });
    }
    ways.report("op/s", 0.90, pattern.sequential ? "" : "  (load offsets unaligned, fio's aligned)");
  }
  compare_latency(place, dir, seconds, rounds, direct);
  fs::remove(dir / "fio.dat");
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const int rounds = 5;
  const bool only_in = argc > 4 && std::string(argv[2]) == "--in";
  const std::string tag = "tessaron-io-bench-" + std::to_string(::getpid());
  const fs::path back = fs::path(argc > 2 && !only_in ? argv[2] : fs::temp_directory_path().string()) / (tag + "-back");
  const fs::path mount = fs::temp_directory_path() / (tag + "-fuse");
  const fs::path shm = fs::path("/dev/shm") / tag;
  // The load's messages and result windows would go to standard error.
  if (std::freopen("/dev/null", "w", stderr) == nullptr) return 1;

  station_identity.station_id = "001";
  test_parameters.io_file_size_kb = file_kb;
  test_parameters.io_block_size = block_size;
  std::printf("Tessaron I/O load against fio (psync, one job), %.1f s a measurement, median of %d rounds, "
              "%u KB file, %u-byte blocks\n",
              seconds, rounds, file_kb, block_size);
  std::fflush(stdout);
  const fs::path start_dir = fs::current_path();
  if (only_in) {
    compare(argv[4], fs::absolute(argv[3]), seconds, rounds);
    return 0;
  }
  for (const fs::path& dir : {back, mount, shm}) fs::create_directories(dir);
  const std::string mount_command = "bindfs -o direct_io '" + back.string() + "' '" + mount.string() + "'";
  if (std::system(mount_command.c_str()) == 0) {
    compare("FUSE direct_io (bindfs)", mount, seconds, rounds);
    fs::current_path(start_dir);
    [[maybe_unused]] const int unmounted = std::system(("fusermount -u '" + mount.string() + "'").c_str());
  } else {
    std::printf("no FUSE mount (bindfs -o direct_io needs root and /dev/fuse): skipped\n");
  }
  compare("tmpfs", shm, seconds, rounds);
  fs::current_path(start_dir);
  for (const fs::path& dir : {back, mount, shm}) fs::remove_all(dir);
  return 0;
}
