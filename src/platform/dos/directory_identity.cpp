#include "platform/dos/directory_identity.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"

namespace dos {

namespace {

std::optional<struct stat> directory_info(std::string_view dos_directory) {
  // A trailing separator makes the last component a directory, and a bare drive its root.
  if (dos_directory.empty()) return std::nullopt;
  std::string as_directory(dos_directory);
  if (as_directory.back() != '\\' && as_directory.back() != '/') as_directory += '\\';
  const auto path = host_path(as_directory);
  struct stat info {};
  if (!path || !files().stat(*path, info) || !S_ISDIR(info.st_mode)) return std::nullopt;
  return info;
}

}  // namespace

bool same_directory(std::string_view a, std::string_view b) {
  const auto first = directory_info(a);
  const auto second = directory_info(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

}  // namespace dos
