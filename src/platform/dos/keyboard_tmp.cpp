// Temporary stand-ins so this branch links before the DOS layer lands;
// the DOS layer's own keyboard.cpp, clock.cpp and files.cpp replace this file.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"

namespace dos {
namespace {
// Polls descriptor 0 directly with no buffering of its own, so a byte not yet taken still shows up
// in the next poll.
class StandardInput : public KeySource {
 public:
  bool poll() override {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
  }
  KeyCode take() override {
    unsigned char c = 0;
    // End of input and a failed read both come back as key 0.
    return ::read(STDIN_FILENO, &c, 1) == 1 ? c : 0;
  }
  void wait(int32_t timeout_ms) override {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    ::poll(&fd, 1, timeout_ms);
  }
};
StandardInput standard_input;
// Never null: set_key_source() puts standard input back when given nullptr, so the functions below
// use it unchecked.
KeySource* installed = &standard_input;
}  // namespace

void set_key_source(KeySource* source) { installed = source ? source : &standard_input; }
KeySource& key_source() { return *installed; }
bool key_waiting() { return installed->poll(); }
// Polls again after each wait, because a wait may return without input, for example when a signal
// interrupts it.
KeyCode read_key() {
  while (!installed->poll()) installed->wait(-1);
  return installed->take();
}
void bell() { std::fputc(7, stderr); }
const char* executable_path() {
  static std::string path = [] {
    char buffer[PATH_MAX] = {};
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // leaves it empty. The static keeps the returned pointer valid.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  }();
  return path.c_str();
}

ClockReading read_clock() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds within the second, 0 to 999: 987654321 ns gives 987.
  return {static_cast<int32_t>(now.tv_sec), static_cast<int16_t>(now.tv_nsec / 1000000)};
}
void sleep_ms(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

FilePtr open_file(std::string_view dos_path, const char* mode) {
  return FilePtr(std::fopen(std::string(dos_path).c_str(), mode));
}
int close_file(FilePtr& file) { return std::fclose(file.release()); }

}  // namespace dos
