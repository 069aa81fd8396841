#include "platform/dos/renamed_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

namespace dos {

namespace {

// A replaced file's handle goes stale for a moment only: 10, 20 and 40 ms.
constexpr std::array<int, 3> pauses_ms{10, 20, 40};

bool replaced_meanwhile(int error) { return error == ESTALE || error == ENOENT; }

// False only when the first read finds the file replaced; any other
// failure is the reader's to meet.
bool first_read_reaches(int fd) {
  char byte = 0;
  ssize_t got;
  do got = ::pread(fd, &byte, 1, 0);
  while (got < 0 && errno == EINTR);
  return got >= 0 || !replaced_meanwhile(errno);
}

}  // namespace

int open_renamed(int dir_fd, const char* name, int flags, RenamedOpen how) {
  for (std::size_t tried = 0;; ++tried) {
    int fd;
    do fd = ::openat(dir_fd, name, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    bool replaced = fd < 0 && (errno == ESTALE || (how.listed && errno == ENOENT));
    if (fd >= 0 && how.read_first && !first_read_reaches(fd)) {
      const int error = errno;
      ::close(fd);
      errno = error;
      fd = -1;
      replaced = true;
    }
    if (fd >= 0 || !replaced || tried == pauses_ms.size()) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauses_ms[tried]));
  }
}

}  // namespace dos
