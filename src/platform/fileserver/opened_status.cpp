#include "platform/fileserver/opened_status.h"

#include "platform/dos/file_system.h"

namespace fileserver {

dos::Status opened_status(int dir_fd, const char* name, struct stat& info) {
  dos::FileSystem& fs = dos::files();
  int fd;
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (const dos::Status opened = fs.open_at(dir_fd, name, flags, 0, fd); !opened) return opened;
  dos::Status known = fs.fstat(fd, info);
  fs.close(fd);
  if (!known) return known.with_path(name);
  return known;
}

}  // namespace fileserver
