#include "platform/dos/server_clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/dos/drives.h"

namespace dos {

namespace {

// A dot-file, so no DOS search pattern lists it; one per process, so two
// stations never stamp the same file.
std::string clock_file_name() { return ".tessaron-clock." + std::to_string(::getpid()); }

// The clock files this process made, removed when it ends normally.
class ClockFiles {
 public:
  ~ClockFiles() {
    for (const std::string& path : paths_) ::unlink(path.c_str());
  }
  void add(const std::string& path) { paths_.insert(path); }

 private:
  std::set<std::string> paths_;
};

ClockFiles clock_files;

}  // namespace

std::optional<std::timespec> server_now(std::string_view dos_directory) {
  const auto dir = host_path(dos_directory);
  if (!dir) return std::nullopt;
  std::string path = dir->empty() ? std::string(".") : *dir;
  if (path.back() != '/') path += '/';
  path += clock_file_name();
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  clock_files.add(path);
  // A null time asks the file system for "now": on NFS and SMB the server's.
  struct stat info {};
  const bool stamped = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!stamped) return std::nullopt;
  return info.st_mtim;
}

}  // namespace dos
