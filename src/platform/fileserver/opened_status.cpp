#include "platform/fileserver/opened_status.h"

#include <unistd.h>

#include <cerrno>

namespace fileserver {

dos::Status opened_status(int dir_fd, const char* name, struct stat& info) {
  int fd;
  do fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return dos::Status::from_errno(errno, name);
  const dos::Status known = ::fstat(fd, &info) == 0 ? dos::Status() : dos::Status::from_errno(errno, name);
  ::close(fd);
  return known;
}

}  // namespace fileserver
