// tessaron-report against awk on the same raw data file: a CSV and JSON
// export of 100,000 station records against an awk pass that sums the same
// file's throughput column, and the tool's peak memory at 10,000 and at
// 100,000 records, which stays flat because sections are streamed.
//
//   report_bench [rounds, default 3] [build directory holding tessaron-report, default build/bench]

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "comparison.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::seconds_since;

namespace {

constexpr int stations_per_test = 50;

// Tests of 50 stations each, as a coordinator collects them.
void write_raw_data(const fs::path& path, int records) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  for (int r = 0; r < records; ++r) {
    if (r % stations_per_test == 0) {
      std::fprintf(out,
                   "@@@\r\nMon Dec 21 01:46:02 1992\r\nUser Name  :\t Bench \r\nLAN Tested :\t Bench LAN \r\n"
                   "Test File  :\t 512 kb\r\nIO Blocks  :\t 4096 b\r\nDo Writes  :\t Y \r\nSequential :\t Y \r\n"
                   "R/W Ratio  :\t 1 \r\nNT Blocks  :\t 4096 b\r\nTest Length:\t 1 minutes\r\n"
                   "Variance   :\t 20 seconds\r\nBlank Int. :\t 20 minutes\r\nCommon Path:\t /mnt/lan \r\n"
                   "Data File  :\t raw.dat \r\nBatch File :\t batch.dat \r\nStats File :\t stat.dat \r\n"
                   "Comment    :\t test %d \r\nTest Type  :\t NIC Throughput\r\n@@@\r\n",
                   r / stations_per_test + 1);
    }
    const int reads = 40000 + r % 997;
    std::fprintf(out, "%03d\t%.0f\t0\t%d\t60\t0.00000\t%.5f\r\n", r % stations_per_test,
                 4096.0 * 8.0 * reads / 60.0, reads, 60.0 / reads);
  }
  std::fclose(out);
}

struct ChildRun {
  double seconds = 0;
  long peak_kib = 0;
};

// Runs the command with its standard output thrown away.
ChildRun run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ChildRun result{seconds_since(start), usage.ru_maxrss};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", command[0].c_str());
    std::exit(1);
  }
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path build = argc > 2 ? fs::path(argv[2]) : fs::path("build/bench");
  const std::string tool = fs::absolute(build / "tessaron-report").string();
  if (!fs::exists(tool)) {
    std::fprintf(stderr, "no %s: run tools/build bench\n", tool.c_str());
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("report_bench." + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string awk_sum =
      "/^@@@\\r?$/ { marks++; next } "
      "marks > 0 && marks % 2 == 0 && NF > 1 { sum += $2 } "
      "END { printf \"%.0f\\n\", sum }";

  std::vector<long> peaks;
  for (const int records : {10'000, 100'000}) {
    const fs::path raw = dir / ("raw" + std::to_string(records) + ".dat");
    write_raw_data(raw, records);
    const std::vector<std::string> export_command = {tool, raw.string(), "--csv", (dir / "out.csv").string(),
                                                     "--json", (dir / "out.json").string()};
    const std::vector<std::string> awk_command = {"awk", "-F", "\t", awk_sum, raw.string()};
    std::vector<double> tool_seconds, awk_seconds, ratios;
    long peak = 0;
    for (int round = 0; round < rounds; ++round) {
      // Alternating order, so that a drift of the machine falls on both.
      ChildRun a, t;
      if (round % 2 == 0) {
        t = run(export_command);
        a = run(awk_command);
      } else {
        a = run(awk_command);
        t = run(export_command);
      }
      tool_seconds.push_back(t.seconds);
      awk_seconds.push_back(a.seconds);
      ratios.push_back(t.seconds / a.seconds);
      peak = std::max(peak, t.peak_kib);
    }
    peaks.push_back(peak);
    std::printf("export of %6d records (CSV + JSON): tessaron-report %.3f s, awk sum %.3f s, ratio %.2f "
                "(median of %d rounds); peak memory %ld KiB\n",
                records, median(tool_seconds), median(awk_seconds), median(ratios), rounds, peak);
  }
  std::printf("peak memory at 100000 records / at 10000 records: %.3f (flat: 1.0)\n",
              static_cast<double>(peaks[1]) / static_cast<double>(peaks[0]));
  fs::remove_all(dir);
  return 0;
}
