#include "platform/dos/keyboard.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/key_poll_gate.h"

namespace dos {

namespace {

// Standard input, when it is a terminal; otherwise no key ever arrives.
class StdinKeySource final : public KeySource {
 public:
  bool poll() override { return terminal_ && wait_for_input(0); }

  KeyCode take() override {
    unsigned char byte = 0;
    ssize_t n;
    do n = ::read(STDIN_FILENO, &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? byte : 0;
  }

  void wait(int32_t timeout_ms) override {
    if (terminal_) {
      wait_for_input(timeout_ms);
    } else {
      ::poll(nullptr, 0, timeout_ms);
    }
  }

 private:
  static bool wait_for_input(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A hang-up counts as input, so that a reader is not left polling forever.
    return ::poll(&input, 1, timeout_ms) == 1 && (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  bool terminal_ = ::isatty(STDIN_FILENO) == 1;
};

StdinKeySource& stdin_source() {
  static StdinKeySource source;
  return source;
}

KeySource* installed_source = nullptr;

// The coarse clock is read in user space for a few nanoseconds; its ticks
// (1 to 10 ms) keep the real polls far apart yet well inside 50 ms.
constexpr long poll_interval_ns = 1'000'000;
timespec last_poll{};
bool poll_armed = true;
bool last_answer = false;

long nanoseconds_between(const timespec& from, const timespec& to) {
  const long seconds = static_cast<long>(to.tv_sec - from.tv_sec);
  if (seconds > 1 || seconds < 0) return LONG_MAX;
  return seconds * 1'000'000'000L + (to.tv_nsec - from.tv_nsec);
}

}  // namespace

void rearm_key_poll() { poll_armed = true; }

void set_key_source(KeySource* source) {
  installed_source = source;
  rearm_key_poll();
}

KeySource& key_source() { return installed_source != nullptr ? *installed_source : stdin_source(); }

bool key_waiting() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  if (poll_armed || nanoseconds_between(last_poll, now) >= poll_interval_ns) {
    last_answer = key_source().poll();
    last_poll = now;
    poll_armed = false;
  }
  return last_answer;
}

KeyCode read_key() {
  KeySource& source = key_source();
  while (!source.poll()) source.wait(-1);
  const KeyCode key = source.take();
  last_answer = false;
  rearm_key_poll();
  return key;
}

void bell() {
  const char bel = 7;
  while (::write(STDOUT_FILENO, &bel, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace dos
