#include "platform/fileserver/server_clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/host_label.h"
#include "platform/fileserver/held_files.h"

namespace fileserver {

namespace {

// The clock files this process made, removed when it ends normally; each is
// held from its creation, so that a fatal error or a signal removes it too.
class ClockFiles {
 public:
  ~ClockFiles() {
    for (const auto& [path, last] : files_) ::unlink(path.c_str());
  }
  // The file at path was stamped and is now as `now` says.
  void stamped(const std::string& path, std::string_view dos_path, const struct stat& now) {
    const auto known = files_.find(path);
    if (known != files_.end() && known->second.st_dev == now.st_dev && known->second.st_ino == now.st_ino) {
      held_file_changed(known->second, now);
    } else {
      hold_file(dos_path);
    }
    files_[path] = now;
  }

 private:
  std::map<std::string, struct stat> files_;
};

ClockFiles clock_files;

}  // namespace

std::string clock_file_name() {
  // The process id is read each time: a forked process is another station.
  return std::string(clock_file_prefix) + dos::host_label() + "." + std::to_string(::getpid());
}

std::optional<std::timespec> server_now(std::string_view dos_directory) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return std::nullopt;
  std::string path = dir->empty() ? std::string(".") : *dir;
  if (path.back() != '/') path += '/';
  path += clock_file_name();
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  // A null time asks the file system for "now": on NFS and SMB the server's.
  struct stat info {};
  const bool stamped = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!stamped) return std::nullopt;
  std::string dos_path(dos_directory);
  if (!dos_path.empty() && dos_path.back() != '\\' && dos_path.back() != '/') dos_path += '\\';
  clock_files.stamped(path, dos_path + clock_file_name(), info);
  return info.st_mtim;
}

}  // namespace fileserver
