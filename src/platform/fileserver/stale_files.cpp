#include "platform/fileserver/stale_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

struct DirectoryCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

std::optional<struct stat> plain_file_status(int dir_fd, const std::string& name) {
  int fd;
  do fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!plain) return std::nullopt;
  return info;
}

}  // namespace

void remove_stale_hidden_files(std::string_view dos_directory,
                               const std::function<bool(std::string_view name)>& accepts) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return;
  const std::unique_ptr<DIR, DirectoryCloser> listing(::opendir(dir->empty() ? "." : dir->c_str()));
  if (!listing) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    if (name.starts_with('.') && name != "." && name != ".." && accepts(name)) names.emplace_back(name);
  }
  if (names.empty()) return;
  const std::optional<std::timespec> now = server_now(dos_directory);
  if (!now) return;
  const int dir_fd = ::dirfd(listing.get());
  for (const std::string& name : names) {
    const std::optional<struct stat> info = plain_file_status(dir_fd, name);
    if (info && !fresh_by_server(info->st_mtim, *now)) ::unlinkat(dir_fd, name.c_str(), 0);
  }
}

}  // namespace fileserver
