#pragma once
// An open host directory, closed when it goes.

#include <dirent.h>

#include <memory>

namespace dos {

struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirCloser>;

}  // namespace dos
