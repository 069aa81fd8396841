#include "platform/fileserver/server_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fileserver {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int open_emptying(const std::string& host_path) {
  int fd;
  do fd = ::open(host_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Only a file that is empty already: what another process put under the
// name since may hold what it needs.
std::optional<struct stat> stamp_empty_file(const std::string& host_path, const struct stat& file) {
  if (!S_ISREG(file.st_mode) || file.st_size != 0) return std::nullopt;
  const int fd = open_emptying(host_path);
  if (fd < 0) return std::nullopt;
  struct stat after {};
  const bool stamped = ::fstat(fd, &after) == 0 && S_ISREG(after.st_mode) && same_file(after, file);
  ::close(fd);
  if (!stamped) return std::nullopt;
  return after;
}

std::optional<struct stat> settled_status(const std::string& host_path, const struct stat& file) {
  struct stat info {};
  if (::lstat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !same_file(info, file)) return std::nullopt;
  return info;
}

}  // namespace fileserver
