#include "platform/fileserver/opened_status.h"

#include <unistd.h>

#include "platform/dos/renamed_files.h"

namespace fileserver {

// A stale handle is no answer; absence is.
std::optional<struct stat> opened_status(int dir_fd, const char* name) {
  const int fd = dos::open_renamed(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, {});
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return info;
}

}  // namespace fileserver
