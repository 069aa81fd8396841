/*
 * Takes a file's status from a descriptor opened for the purpose and closed again before
 * returning.
 */
#include "platform/fileserver/opened_status.h"

#include "platform/dos/file_system.h"
#include "platform/dos/renamed_files.h"

namespace fileserver {

// A stale handle is no answer; absence is.
dos::Status opened_status(int dir_fd, const char* name, struct stat& info) {
  dos::FileSystem& fs = dos::files();
  int fd;
  if (const dos::Status opened = dos::open_renamed(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, {}, fd); !opened)
    return opened;
  dos::Status known = fs.fstat(fd, info);
  fs.close(fd);
  // fstat knows only the descriptor, so the name is added here.
  if (!known) return known.with_path(name);
  return known;
}

}  // namespace fileserver
