#pragma once
// Host directories opened to be listed and to open what is in them.

#include <fcntl.h>

#include <string>

#include "platform/dos/file_system.h"

namespace dos {

// A host directory as host_path gives it, empty for the current one: a
// name to open, and the start of the paths of its entries.
inline std::string directory_or_dot(const std::string& host_dir) { return host_dir.empty() ? std::string(".") : host_dir; }
inline std::string entry_prefix(const std::string& host_dir) {
  return host_dir.empty() || host_dir.back() == '/' ? host_dir : host_dir + '/';
}

// Opens it for a listing and for calls relative to it.
inline Status open_directory(const std::string& host_dir, int& fd) {
  return files().open(directory_or_dot(host_dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd);
}

}  // namespace dos
