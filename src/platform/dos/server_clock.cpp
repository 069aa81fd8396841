/*
 * Makes a scratch file named after the process id, truncates it, reads its modification time
 * through the same descriptor and deletes it.
 */
#include "platform/dos/server_clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/drives.h"

namespace dos {

std::optional<std::timespec> server_now(std::string_view dos_directory) {
  std::string dos_path(dos_directory);
  if (dos_path.empty() || (dos_path.back() != '\\' && dos_path.back() != '/')) dos_path += '\\';
  // A dot-file: no DOS search lists it, and no other process shares its name.
  dos_path += ".tessaron-clock-" + std::to_string(::getpid());
  const auto path = host_path(dos_path);
  if (!path) return std::nullopt;
  int fd;
  // With these flags a symbolic link under the name makes the open fail, and a FIFO without a
  // reader fails at once instead of blocking.
  do fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool stamped = ::ftruncate(fd, 0) == 0 && ::fstat(fd, &info) == 0;
  ::close(fd);
  ::unlink(path->c_str());
  if (!stamped) return std::nullopt;
  return info.st_mtim;
}

}  // namespace dos
