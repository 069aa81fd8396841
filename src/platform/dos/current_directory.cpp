#include "platform/dos/current_directory.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <optional>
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

// The mount table reports each mount made or ended: a network mount that
// died and was made anew at the start path leaves the current directory on
// the dead mount or beneath the new one, while "." still answers.
class MountWatch {
 public:
  MountWatch() : fd_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}
  ~MountWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  MountWatch(const MountWatch&) = delete;
  MountWatch& operator=(const MountWatch&) = delete;

  // Whether a mount was made or ended since the last call; no file server is asked.
  bool changed() {
    if (fd_ < 0) return false;
    pollfd watched{fd_, POLLPRI, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
  }

 private:
  int fd_;
};

MountWatch mount_watch;

bool same_directory(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The directory the start path names now, where it may be taken again: on
// the kind of file system the program started on, since a mount point whose
// network mount has gone is an empty local directory, not the common path.
std::optional<struct stat> start_path_directory() {
  struct stat named {};
  if (::stat(started_in.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) ||
      file_system_type(started_in.c_str()) != started_on)
    return std::nullopt;
  return named;
}

}  // namespace

const std::string& start_directory() { return started_in; }

bool rejoin_start_directory() {
  struct stat here {};
  const bool here_answers = ::stat(".", &here) == 0 && here.st_nlink > 0;
  if (started_in.empty()) return here_answers;
  if (here_answers && !mount_watch.changed()) return true;
  const std::optional<struct stat> named = start_path_directory();
  if (!named) return here_answers;
  if (here_answers && same_directory(here, *named)) return true;
  return ::chdir(started_in.c_str()) == 0;
}

}  // namespace dos
