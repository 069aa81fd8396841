#include "platform/fileserver/stale_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/opened_status.h"
#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

std::optional<struct stat> plain_file_status(int dir_fd, const std::string& name) {
  struct stat info {};
  if (!opened_status(dir_fd, name.c_str(), info) || !S_ISREG(info.st_mode)) return std::nullopt;
  return info;
}

}  // namespace

void remove_stale_hidden_files(std::string_view dos_directory,
                               const std::function<bool(std::string_view name)>& accepts) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return;
  const dos::DirectoryHandle listing(::opendir(dos::directory_or_dot(*dir).c_str()));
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
