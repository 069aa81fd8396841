// Watches stations from outside while they start their loads: every 0.5 ms
// it looks for the selection in the common path and reads each station
// process's read counter (rchar in /proc/<pid>/io). A station's load has
// started once it has read three blocks past its count at the moment the
// selection appeared. For each of the tests it prints the spread (latest
// start less earliest), then the median and largest spread over them.
//
//   start_sampler common_dir selection_file block_bytes tests pid...

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comparison.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<unsigned long long> read_counter(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  unsigned long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: start_sampler common_dir selection_file block_bytes tests pid...\n");
    return 2;
  }
  const std::string selection = std::string(argv[1]) + "/" + argv[2];
  const unsigned long long threshold = 3ull * std::strtoull(argv[3], nullptr, 10);
  const int tests = std::atoi(argv[4]);
  std::vector<int> pids;
  for (int i = 5; i < argc; ++i) pids.push_back(std::atoi(argv[i]));
  constexpr auto period = std::chrono::microseconds(500);

  std::vector<double> spreads;
  for (int test = 1; test <= tests; ++test) {
    // The selection of this test: wait for the last one to go, then for this one.
    while (exists(selection)) std::this_thread::sleep_for(period);
    while (!exists(selection)) std::this_thread::sleep_for(period);
    const Clock::time_point posted = Clock::now();
    std::vector<unsigned long long> base;
    for (const int pid : pids) base.push_back(read_counter(pid).value_or(0));
    std::vector<std::optional<Clock::time_point>> started(pids.size());
    std::size_t left = pids.size();
    for (auto next = posted; left > 0 && ms_between(posted, Clock::now()) < 15000;) {
      next += period;
      std::this_thread::sleep_until(next);
      const Clock::time_point now = Clock::now();
      for (std::size_t i = 0; i < pids.size(); ++i) {
        if (started[i]) continue;
        const std::optional<unsigned long long> counter = read_counter(pids[i]);
        if (counter && *counter >= base[i] + threshold) {
          started[i] = now;
          --left;
        }
      }
    }
    double first = 1e18, last = -1e18;
    std::string per_station;
    for (std::size_t i = 0; i < pids.size(); ++i) {
      if (!started[i]) {
        per_station += " -";
        continue;
      }
      const double at = ms_between(posted, *started[i]);
      first = std::min(first, at);
      last = std::max(last, at);
      char text[32];
      std::snprintf(text, sizeof text, " %.1f", at);
      per_station += text;
    }
    if (left > 0) {
      std::printf("test %d: %zu of %zu stations did not start within 15 s; starts (ms after the selection):%s\n", test,
                  left, pids.size(), per_station.c_str());
      continue;
    }
    spreads.push_back(last - first);
    std::printf("test %d: spread %.1f ms, first start %.1f ms after the selection; starts:%s\n", test, last - first,
                first, per_station.c_str());
    std::fflush(stdout);
  }
  if (spreads.empty()) return 1;
  const bench::Spread spread = bench::spread_of(spreads);
  std::printf("spread over %zu tests: median %.1f ms, largest %.1f ms, smallest %.1f ms\n", spreads.size(),
              spread.median, spread.high, spread.low);
  return spreads.size() == static_cast<std::size_t>(tests) ? 0 : 1;
}
