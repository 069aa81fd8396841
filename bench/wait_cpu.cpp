// Processor time of wait_ms against sleep(1), and the cost of key_waiting().
// Usage: wait_cpu [milliseconds]   (default 10000)

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/keyboard.h"
#include "platform/fileserver/file_server.h"
#include "station/timing.h"

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// RUSAGE_SELF counts this process; RUSAGE_CHILDREN counts only children that have ended and been
// waited for.
double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Monotonic time is unaffected by setting the system date, so two readings can be subtracted.
double wall_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Share {
  double cpu;
  double wall;
  // 0.05 s of processor time over 10 s of wall time gives 0.5; an empty span gives 0 instead of a
  // division by zero.
  double percent() const { return wall > 0 ? 100.0 * cpu / wall : 0.0; }
};

Share measure_wait(int32_t ms) {
  const double cpu = cpu_seconds(RUSAGE_SELF), wall = wall_seconds();
  wait_ms(ms);
  return {cpu_seconds(RUSAGE_SELF) - cpu, wall_seconds() - wall};
}

Share measure_sleep_tool(int32_t ms) {
  // Adding 1000 and dropping the first digit keeps the leading zeros of the fraction: 2005 ms
  // leaves 5, then 1005, then "005", so sleep gets "2.005".
  const std::string duration = std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 + 1000).substr(1);
  const double cpu = cpu_seconds(RUSAGE_CHILDREN), wall = wall_seconds();
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sleep", "sleep", duration.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the exit handlers and stdio buffers the child
    // inherited from its parent.
    _exit(127);
  }
  int status = 0;
  // The wait must come before the second reading, since the child's time is added to
  // RUSAGE_CHILDREN only once it has been reaped.
  waitpid(pid, &status, 0);
  return {cpu_seconds(RUSAGE_CHILDREN) - cpu, wall_seconds() - wall};
}

// A source whose every poll is a system call, as a terminal's is.
class PipeKeys final : public dos::KeySource {
 public:
  PipeKeys() {
    if (pipe(fds_) != 0) std::exit(1);
  }
  // The write end stays open until here: closing it earlier would make poll report a hang-up,
  // which counts as a waiting key.
  ~PipeKeys() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // Nothing is ever written to the pipe, so with a timeout of 0 this returns false at once, after
  // a full trip into the kernel.
  bool poll() override {
    pollfd input{fds_[0], POLLIN, 0};
    return ::poll(&input, 1, 0) == 1;
  }
  dos::KeyCode take() override { return 0; }
  void wait(int32_t) override {}

 private:
  int fds_[2];
};

// The result includes the loop's own cost, which is why main also times a bare loop for
// comparison.
template <typename Work>
double nanoseconds_per_call(long calls, Work work) {
  const double start = wall_seconds();
  for (long i = 0; i < calls; ++i) work();
  return (wall_seconds() - start) * 1e9 / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  const int32_t ms = argc > 1 ? static_cast<int32_t>(std::atol(argv[1])) : 10000;

  const Share waited = measure_wait(ms);
  const Share slept = measure_sleep_tool(ms);
  std::printf("wait_ms(%d): %.3f%% of a processor over %.2f s (target < 1%%)\n", ms, waited.percent(), waited.wall);
  std::printf("sleep %.3f: %.3f%% of a processor (process start included)\n", ms / 1000.0, slept.percent());
  std::printf("wait_ms / sleep processor time: %.2f\n", slept.cpu > 0 ? waited.cpu / slept.cpu : 0.0);

  constexpr long calls = 50'000'000;
  // Volatile keeps the compiler from dropping or merging the passes of the loop.
  volatile long counter = 0;
  const double bare = nanoseconds_per_call(calls, [&] { counter = counter + 1; });
  PipeKeys keys;
  dos::set_key_source(&keys);
  volatile bool seen = false;
  const double gated = nanoseconds_per_call(calls, [&] { seen = dos::key_waiting(); });
  // A hundredth of the passes, 500,000, is enough here because each one makes a system call.
  const double raw = nanoseconds_per_call(calls / 100, [&] { seen = keys.poll(); });
  // Detaches the source before keys goes out of scope, so no pointer to a destroyed object stays
  // registered.
  dos::set_key_source(nullptr);
  std::printf("bare loop: %.2f ns per pass\n", bare);
  std::printf("key_waiting(): %.2f ns per call, %.1f x the bare loop\n", gated, bare > 0 ? gated / bare : 0.0);
  std::printf("poll() system call: %.1f ns per call, %.0f x key_waiting()\n", raw, gated > 0 ? raw / gated : 0.0);
  return 0;
}
