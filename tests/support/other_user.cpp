/*
 * Work as another user is done in a forked child, so this process keeps its own rights. The
 * child's answer comes back as its exit status: 0 for false, 1 for true, and 2 when it could not
 * change user. The planting functions open up the directory first and then run their one system
 * call through that child.
 */
#include "support/other_user.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

namespace {

constexpr uid_t nobody = 65534;

bool planted(const std::string& name, const std::function<bool()>& make) {
  const std::string directory = std::filesystem::path(name).parent_path().string();
  if (::chmod(directory.empty() ? "." : directory.c_str(), 0777) != 0) return false;
  return as_nobody(make).value_or(false);
}

}  // namespace

std::optional<bool> as_nobody(const std::function<bool()>& check) {
  if (!can_act_as_nobody()) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // The group goes first, because once the user is changed the process no longer has the right
    // to change its group.
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    ::_exit(check() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return WEXITSTATUS(status) == 1;
}

bool can_act_as_nobody() { return ::geteuid() == 0; }

bool link_as_nobody(const std::string& target, const std::string& link) {
  return planted(link, [&] { return ::symlink(target.c_str(), link.c_str()) == 0; });
}

bool file_as_nobody(const std::string& path, std::string_view bytes) {
  return planted(path, [&] {
    // O_EXCL makes an existing name, even a symbolic link, a failure instead of something to write
    // through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return fd >= 0 && ::close(fd) == 0 && written;
  });
}

bool directory_as_nobody(const std::string& path) {
  return planted(path, [&] { return ::mkdir(path.c_str(), 0777) == 0; });
}

}  // namespace testing_support
