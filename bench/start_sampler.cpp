// Watches stations from outside while they start their loads, by each
// station process's read counter (rchar in /proc/<pid>/io). For each test it
// waits for the selection in the common path and reads the common instant
// from the coordinator's start file (on the server's clock, which on the
// test LAN is this machine's); shortly before the instant, when every
// station has read what it reads before it starts and only waits, it takes
// each station's count and then reads the counters every 50 us, each
// reading timed by itself, at a real-time priority so that the stations'
// own start cannot hold it up (between the rounds it sleeps: a real-time
// task that never does would keep a station off its processor). A station's load has started once it has read
// three blocks past that count; its first read is the first change. Without
// a start file, counts are taken when the selection appears. For each test
// it prints the spread of the starts (latest less earliest) and of the first
// reads, each station's against the instant, then the median and largest
// spread over the tests. First it prints this machine's wall clock less its
// monotonic clock, the true offset to the server's clock of a station that
// runs on this kernel's clock.
//
//   start_sampler common_dir selection_file block_bytes tests pid...

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comparison.h"

namespace {

int64_t clock_ns(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}
int64_t wall_ns() { return clock_ns(CLOCK_REALTIME); }

void sleep_until_wall(int64_t moment) {
  const timespec until{static_cast<time_t>(moment / 1'000'000'000), static_cast<long>(moment % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
}

// A station's read counter, from its /proc io file kept open.
class Counter {
 public:
  explicit Counter(int pid) : fd_(::open(("/proc/" + std::to_string(pid) + "/io").c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Counter() {
    if (fd_ >= 0) ::close(fd_);
  }
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;
  std::optional<unsigned long long> read() const {
    char text[512];
    const ssize_t got = fd_ < 0 ? -1 : ::pread(fd_, text, sizeof text - 1, 0);
    if (got <= 0) return std::nullopt;
    text[got] = '\0';
    const char* rchar = std::strstr(text, "rchar:");
    if (rchar == nullptr) return std::nullopt;
    return std::strtoull(rchar + 6, nullptr, 10);
  }

 private:
  int fd_;
};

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
    std::string fraction = instant.substr(point + 1, 9);
    fraction.resize(9, '0');
    return std::strtoll(instant.c_str(), nullptr, 10) * 1'000'000'000 + std::strtoll(fraction.c_str(), nullptr, 10);
  }
  return std::nullopt;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// "12.3 -0.4 -": each station's time in ms from the reference, "-" for none.
std::string times_text(const std::vector<std::optional<int64_t>>& times, int64_t reference) {
  std::string text;
  for (const std::optional<int64_t>& time : times) {
    char one[32] = " -";
    if (time) std::snprintf(one, sizeof one, " %+.2f", static_cast<double>(*time - reference) / 1e6);
    text += one;
  }
  return text;
}

double spread_ms(const std::vector<std::optional<int64_t>>& times) {
  int64_t first = INT64_MAX, last = INT64_MIN;
  for (const std::optional<int64_t>& time : times) {
    first = std::min(first, *time);
    last = std::max(last, *time);
  }
  return static_cast<double>(last - first) / 1e6;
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
  std::vector<std::unique_ptr<Counter>> counters;
  for (int i = 5; i < argc; ++i) counters.push_back(std::make_unique<Counter>(std::atoi(argv[i])));
  const std::size_t stations = counters.size();
  constexpr int64_t poll_ns = 500'000;
  constexpr int64_t round_ns = 50'000;
  // Stations read the selection, the start file and the parameters when they see the selection, long before this.
  constexpr int64_t counted_before_ns = 30'000'000;
  constexpr int64_t longest_ns = 15'000'000'000;
  sched_param priority{};
  priority.sched_priority = 1;
  const bool real_time = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
  const timespec pause{0, poll_ns}, between_rounds{0, round_ns};
  // A sleep of 50 us ends after 50 us, not after the usual slack on top.
  prctl(PR_SET_TIMERSLACK, 1);

  std::printf("wall less monotonic clock: %.9f s\n", static_cast<double>(wall_ns() - clock_ns(CLOCK_MONOTONIC)) / 1e9);
  if (!real_time) std::printf("no real-time priority: the readings may come late on a busy machine\n");
  std::vector<double> spreads, first_spreads;
  for (int test = 1; test <= tests; ++test) {
    // The selection of this test: wait for the last one to go, then for this one.
    while (exists(selection)) nanosleep(&pause, nullptr);
    while (!exists(selection)) nanosleep(&pause, nullptr);
    const int64_t posted = wall_ns();
    const std::optional<int64_t> instant = start_instant(argv[1]);
    if (instant && *instant - counted_before_ns > wall_ns()) sleep_until_wall(*instant - counted_before_ns);
    std::vector<unsigned long long> base;
    for (const auto& counter : counters) base.push_back(counter->read().value_or(0));
    std::vector<std::optional<int64_t>> first(stations), started(stations);
    std::size_t left = stations;
    for (bool round = false; left > 0 && wall_ns() - posted < longest_ns; round = true) {
      if (round) nanosleep(&between_rounds, nullptr);
      for (std::size_t i = 0; i < stations; ++i) {
        if (started[i]) continue;
        const std::optional<unsigned long long> count = counters[i]->read();
        const int64_t now = wall_ns();
        if (!count || *count == base[i]) continue;
        if (!first[i]) first[i] = now;
        if (*count >= base[i] + threshold) {
          started[i] = now;
          --left;
        }
      }
    }
    const int64_t reference = instant.value_or(posted);
    const char* against = instant ? "the instant" : "the selection";
    if (left > 0) {
      std::printf("test %d: %zu of %zu stations did not start within 15 s; starts (ms from %s):%s\n", test, left,
                  stations, against, times_text(started, reference).c_str());
      continue;
    }
    spreads.push_back(spread_ms(started));
    first_spreads.push_back(spread_ms(first));
    std::printf("test %d: spread %.2f ms, of the first reads %.2f ms\n", test, spreads.back(), first_spreads.back());
    std::printf("test %d: starts from %s (ms):%s\n", test, against, times_text(started, reference).c_str());
    std::printf("test %d: first reads from %s (ms):%s\n", test, against, times_text(first, reference).c_str());
    std::fflush(stdout);
  }
  if (spreads.empty()) return 1;
  const bench::Spread spread = bench::spread_of(spreads);
  const bench::Spread firsts = bench::spread_of(first_spreads);
  std::printf("spread over %zu tests: median %.2f ms, largest %.2f ms, smallest %.2f ms; of the first reads: median %.2f ms, largest %.2f ms, smallest %.2f ms\n",
              spreads.size(), spread.median, spread.high, spread.low, firsts.median, firsts.high, firsts.low);
  return spreads.size() == static_cast<std::size_t>(tests) ? 0 : 1;
}
