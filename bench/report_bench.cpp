// tessaron-report against awk on the same raw data file: a CSV and JSON
// export of 10,000, 100,000 and 1,000,000 station records against an awk pass
// that sums the same file's throughput column, and the tool's peak memory,
// which stays flat because sections are streamed; then a chart of 10,000
// tests against the export of the same file.
//
// With a second build directory (today's build, say) its export is measured
// in the same run, beside this one.
//
//   report_bench [rounds, default 3] [build directory holding tessaron-report, default build/bench] [other build directory]

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// Tests of this many stations each, as a coordinator collects them.
void write_raw_data(const fs::path& path, int records, int stations_per_test) {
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

// The median and the spread over the rounds: "2.41 (2.30-2.62)".
std::string spread_of(const std::vector<double>& values) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  return text;
}

struct Rounds {
  std::vector<double> load, reference, ratios;
  long peak_kib = 0;
};

// Each round runs both, in alternating order, so that a drift of the machine falls on both.
Rounds measure(int rounds, const std::vector<std::string>& load, const std::vector<std::string>& reference) {
  Rounds result;
  for (int round = 0; round < rounds; ++round) {
    ChildRun l, r;
    if (round % 2 == 0) {
      l = run(load);
      r = run(reference);
    } else {
      r = run(reference);
      l = run(load);
    }
    result.load.push_back(l.seconds);
    result.reference.push_back(r.seconds);
    result.ratios.push_back(l.seconds / r.seconds);
    result.peak_kib = std::max(result.peak_kib, l.peak_kib);
  }
  return result;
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
  const std::string other = argc > 3 ? fs::absolute(fs::path(argv[3]) / "tessaron-report").string() : std::string();
  if (!other.empty() && !fs::exists(other)) {
    std::fprintf(stderr, "no %s to compare with\n", other.c_str());
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("report_bench." + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string awk_sum =
      "/^@@@\\r?$/ { marks++; next } "
      "marks > 0 && marks % 2 == 0 && NF > 1 { sum += $2 } "
      "END { printf \"%.0f\\n\", sum }";

  std::vector<long> peaks;
  constexpr std::array<int, 3> sizes = {10'000, 100'000, 1'000'000};
  for (const int records : sizes) {
    const fs::path raw = dir / ("raw" + std::to_string(records) + ".dat");
    write_raw_data(raw, records, 50);
    if (!other.empty()) {
      const Rounds o = measure(rounds,
                               {other, raw.string(), "--csv", (dir / "out.csv").string(), "--json",
                                (dir / "out.json").string()},
                               {"awk", "-F", "\t", awk_sum, raw.string()});
      std::printf("export of %7d records (CSV + JSON), other build: tessaron-report %.3f s, awk sum %.3f s, ratio %s "
                  "(median and spread of %d rounds); peak memory %ld KiB\n",
                  records, median(o.load), median(o.reference), spread_of(o.ratios).c_str(), rounds, o.peak_kib);
    }
    const Rounds r = measure(rounds,
                             {tool, raw.string(), "--csv", (dir / "out.csv").string(), "--json",
                              (dir / "out.json").string()},
                             {"awk", "-F", "\t", awk_sum, raw.string()});
    peaks.push_back(r.peak_kib);
    std::printf("export of %7d records (CSV + JSON): tessaron-report %.3f s, awk sum %.3f s, ratio %s "
                "(median and spread of %d rounds); peak memory %ld KiB\n",
                records, median(r.load), median(r.reference), spread_of(r.ratios).c_str(), rounds, r.peak_kib);
  }
  std::printf("peak memory at %d records / at %d records: %.3f (flat: 1.0)\n", sizes.back(), sizes.front(),
              static_cast<double>(peaks.back()) / static_cast<double>(peaks.front()));

  // The chart of a long batch run: 10,000 tests of four stations.
  const fs::path many = dir / "tests10000.dat";
  write_raw_data(many, 40'000, 4);
  const Rounds chart = measure(rounds, {tool, many.string(), "--png", (dir / "out.png").string()},
                               {tool, many.string(), "--csv", (dir / "out.csv").string(), "--json",
                                (dir / "out.json").string()});
  std::printf("chart of 10000 tests (PNG): %.3f s (target under 2 s), export of the same file %.3f s, ratio %s "
              "(median and spread of %d rounds)\n",
              median(chart.load), median(chart.reference), spread_of(chart.ratios).c_str(), rounds);
  fs::remove_all(dir);
  return 0;
}
