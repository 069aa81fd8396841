#include "platform/dos/current_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace dos {

namespace {

std::string current_path() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
}

// Taken before main, while the current directory is still the one started in.
const std::string started_in = current_path();

}  // namespace

const std::string& start_directory() { return started_in; }

bool rejoin_start_directory() {
  struct stat here {};
  if (::stat(".", &here) == 0 && here.st_nlink > 0) return true;
  return !started_in.empty() && ::chdir(started_in.c_str()) == 0;
}

}  // namespace dos
