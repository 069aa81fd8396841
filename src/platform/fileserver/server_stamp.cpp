#include "platform/fileserver/server_stamp.h"

#include <fcntl.h>

#include "platform/dos/file_system.h"

namespace fileserver {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

dos::Status open_emptying(const std::string& host_path, int& fd) {
  return dos::files().open(host_path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0, fd);
}

// Only a file that is empty already: what another process put under the
// name since may hold what it needs.
std::optional<struct stat> stamp_empty_file(const std::string& host_path, const struct stat& file) {
  if (!S_ISREG(file.st_mode) || file.st_size != 0) return std::nullopt;
  int fd = -1;
  if (!open_emptying(host_path, fd)) return std::nullopt;
  struct stat after {};
  const bool stamped = dos::files().fstat(fd, after) && S_ISREG(after.st_mode) && same_file(after, file);
  dos::files().close(fd);
  if (!stamped) return std::nullopt;
  return after;
}

std::optional<struct stat> settled_status(const std::string& host_path, const struct stat& file) {
  struct stat info {};
  if (!dos::files().lstat(host_path, info) || !S_ISREG(info.st_mode) || !same_file(info, file)) return std::nullopt;
  return info;
}

}  // namespace fileserver
