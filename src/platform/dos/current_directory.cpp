#include "platform/dos/current_directory.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <string>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

std::string current_path() {
  std::string path;
  return files().current_directory(path) ? path : std::string();
}

long file_system_type(const std::string& path) {
  struct statfs fs {};
  return files().statfs(path, fs) ? static_cast<long>(fs.f_type) : -1;
}

// Taken before main, while the current directory is still the one started in.
const std::string started_in = current_path();
const long started_on = file_system_type(".");

// Whether the start path names a directory that may be taken again: one on
// the kind of file system the program started on, since a mount point whose
// network mount has gone is an empty local directory, not the common path.
bool start_path_usable() {
  struct stat named {};
  return files().stat(started_in, named) && S_ISDIR(named.st_mode) && file_system_type(started_in) == started_on;
}

}  // namespace

const std::string& start_directory() { return started_in; }

bool rejoin_start_directory() {
  struct stat here {};
  if (files().stat(".", here) && here.st_nlink > 0) return true;
  return !started_in.empty() && start_path_usable() && files().change_directory(started_in);
}

}  // namespace dos
