#include "platform/fileserver/opened_status.h"

#include "platform/dos/file_system.h"

namespace fileserver {

dos::Status opened_status(int dir_fd, const char* name, struct stat& info) {
  dos::FileSystem& fs = dos::files();
  int fd;
  if (const dos::Status opened = fs.open_at(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd); !opened)
    return opened;
  dos::Status known = fs.fstat(fd, info);
  fs.close(fd);
  return known ? known : known.with_path(name);
}

}  // namespace fileserver
