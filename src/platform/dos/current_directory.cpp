#include "platform/dos/current_directory.h"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace dos {

namespace {

std::string current_path() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
}

long file_system_type(const char* path) {
  struct statfs fs {};
  return ::statfs(path, &fs) == 0 ? static_cast<long>(fs.f_type) : -1;
}

// Taken before main, while the current directory is still the one started in.
const std::string started_in = current_path();
const long started_on = file_system_type(".");

// Whether the start path names a directory that may be taken again: one on
// the kind of file system the program started on, since a mount point whose
// network mount has gone is an empty local directory, not the common path.
bool start_path_usable() {
  struct stat named {};
  return ::stat(started_in.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
         file_system_type(started_in.c_str()) == started_on;
}

}  // namespace

const std::string& start_directory() { return started_in; }

bool rejoin_start_directory() {
  struct stat here {};
  if (::stat(".", &here) == 0 && here.st_nlink > 0) return true;
  return !started_in.empty() && start_path_usable() && ::chdir(started_in.c_str()) == 0;
}

}  // namespace dos
