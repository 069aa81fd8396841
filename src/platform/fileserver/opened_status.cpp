/*
 * Opens a name just long enough to read its status through the descriptor.
 */
#include "platform/fileserver/opened_status.h"

#include <unistd.h>

#include <cerrno>

namespace fileserver {

std::optional<struct stat> opened_status(int dir_fd, const char* name) {
  int fd;
  do fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  // errno stays as the open left it: look_at_lock tells ENOENT from other failures.
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return info;
}

}  // namespace fileserver
