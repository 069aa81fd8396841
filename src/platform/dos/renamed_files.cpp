#include "platform/dos/renamed_files.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <span>
#include <thread>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

// A replaced file's handle goes stale for a moment only: 10, 20 and 40 ms.
constexpr std::array<int, 3> pauses_ms{10, 20, 40};

bool replaced_meanwhile(const Status& status) { return status.error() == ESTALE || status.is_not_found(); }

// A failure only where the first read finds the file replaced; any other
// failure is the reader's to meet.
Status first_read(int fd) {
  std::byte byte{};
  std::size_t got = 0;
  Status read = files().pread(fd, std::span(&byte, 1), 0, got);
  if (!read && replaced_meanwhile(read)) return read;
  return {};
}

}  // namespace

Status open_renamed(int dir_fd, const std::string& name, int flags, RenamedOpen how, int& fd) {
  FileSystem& fs = files();
  for (std::size_t tried = 0;; ++tried) {
    Status opened = fs.open_at(dir_fd, name, flags | O_CLOEXEC, 0666, fd);
    bool replaced = !opened && (opened.error() == ESTALE || (how.listed && opened.is_not_found()));
    if (opened && how.read_first) {
      if (Status reached = first_read(fd); !reached) {
        fs.close(fd);
        fd = -1;
        opened = reached.with_path(name);
        replaced = true;
      }
    }
    if (opened || !replaced || tried == pauses_ms.size()) return opened;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauses_ms[tried]));
  }
}

}  // namespace dos
