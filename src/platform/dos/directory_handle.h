#pragma once
// An open host directory, closed when it goes.

#include <dirent.h>

#include <memory>
#include <string>

namespace dos {

struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirCloser>;

// A host directory as host_path gives it, empty for the current one: a
// name to open, and the start of the paths of its entries.
inline std::string directory_or_dot(const std::string& host_dir) { return host_dir.empty() ? std::string(".") : host_dir; }
inline std::string entry_prefix(const std::string& host_dir) {
  return host_dir.empty() || host_dir.back() == '/' ? host_dir : host_dir + '/';
}

}  // namespace dos
