// Watches stations from outside while they start their loads: every 0.5 ms
// it looks for the selection in the common path and reads each station
// process's read counter (rchar in /proc/<pid>/io). A station's load has
// started once it has read three blocks past its count at the moment the
// selection appeared. For each of the tests it prints the spread (latest
// start less earliest) and each start against the common instant (the
// coordinator's start file, on the server's clock, which on the test LAN is
// this machine's), then the median and largest spread over them. First it
// prints this machine's wall clock less its monotonic clock, the true offset
// to the server's clock of a station that runs on this kernel's clock.
//
//   start_sampler common_dir selection_file block_bytes tests pid...

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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

int64_t clock_ns(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The instant of the coordinator's start file in the directory, in
// nanoseconds of the wall clock; empty when there is none.
std::optional<int64_t> start_instant(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.path().filename().string().starts_with(".tessaron-start.")) continue;
    std::ifstream file(entry.path());
    std::string selection, instant;
    if (!std::getline(file, selection) || !std::getline(file, instant)) continue;
    const std::size_t point = instant.find('.');
    if (point == std::string::npos) continue;
    return std::strtoll(instant.c_str(), nullptr, 10) * 1'000'000'000 +
           std::strtoll(instant.substr(point + 1, 9).c_str(), nullptr, 10);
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

  {
    const int64_t wall = clock_ns(CLOCK_REALTIME), monotonic = clock_ns(CLOCK_MONOTONIC);
    std::printf("wall less monotonic clock: %.9f s\n", static_cast<double>(wall - monotonic) / 1e9);
  }
  std::vector<double> spreads;
  for (int test = 1; test <= tests; ++test) {
    // The selection of this test: wait for the last one to go, then for this one.
    while (exists(selection)) std::this_thread::sleep_for(period);
    while (!exists(selection)) std::this_thread::sleep_for(period);
    const Clock::time_point posted = Clock::now();
    const int64_t posted_wall = clock_ns(CLOCK_REALTIME);
    const std::optional<int64_t> instant = start_instant(argv[1]);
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
    std::string per_station, against_instant;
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
      if (instant) {
        std::snprintf(text, sizeof text, " %+.1f", static_cast<double>(posted_wall - *instant) / 1e6 + at);
        against_instant += text;
      }
    }
    if (left > 0) {
      std::printf("test %d: %zu of %zu stations did not start within 15 s; starts (ms after the selection):%s\n", test,
                  left, pids.size(), per_station.c_str());
      continue;
    }
    spreads.push_back(last - first);
    std::printf("test %d: spread %.1f ms, first start %.1f ms after the selection; starts:%s\n", test, last - first,
                first, per_station.c_str());
    if (instant) std::printf("test %d: starts against the instant (ms):%s\n", test, against_instant.c_str());
    std::fflush(stdout);
  }
  if (spreads.empty()) return 1;
  const bench::Spread spread = bench::spread_of(spreads);
  std::printf("spread over %zu tests: median %.1f ms, largest %.1f ms, smallest %.1f ms\n", spreads.size(),
              spread.median, spread.high, spread.low);
  return spreads.size() == static_cast<std::size_t>(tests) ? 0 : 1;
}
