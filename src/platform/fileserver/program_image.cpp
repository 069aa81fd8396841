/*
 * Restarts a program that lies on a network mount from an anonymous memory file, handing the
 * original path over in an environment variable. That variable also keeps the copy from copying
 * itself again, and executable_path answers with it there.
 */
#include "platform/fileserver/program_image.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

extern char** environ;

namespace fileserver {

namespace {

// Set for the copy in memory: the file it was copied from, which stays the
// program's path as DOS gave it.
constexpr const char* origin_setting = "TESSARON_PROGRAM_FILE";

constexpr long fuse_magic = 0x65735546;
constexpr long cifs_magic = static_cast<long>(0xFF534D42);

bool on_network_file_system(const char* path) {
  struct statfs fs {};
  // A failed look counts as local: the program then simply runs on from its file.
  if (::statfs(path, &fs) != 0) return false;
  const long type = static_cast<long>(fs.f_type);
  return type == fuse_magic || type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == cifs_magic;
}

bool copy_whole(int from, int to) {
  struct stat info {};
  if (::fstat(from, &info) != 0) return false;
  off_t offset = 0;
  while (offset < info.st_size) {
    // sendfile advances offset itself, so a short transfer resumes where it stopped; 0 before
    // st_size means the file has shrunk, and the copy fails.
    const ssize_t sent = ::sendfile(to, from, &offset, static_cast<std::size_t>(info.st_size - offset));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
  }
  return true;
}

}  // namespace

const char* executable_path() {
  // Worked out at the first call and kept: the pointer returned stays valid, whatever happens to
  // the variable later.
  static const std::string path = [] {
    if (const char* origin = std::getenv(origin_setting)) return std::string(origin);
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink writes no terminator, so its count sets the length; on failure the path is empty,
    // and run_program_from_memory returns.
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buffer;
  }();
  return path.c_str();
}

void run_program_from_memory(char** argv) {
  if (std::getenv(origin_setting) != nullptr) return;
  const char* file = executable_path();
  if (*file == '\0' || !on_network_file_system(file)) return;
  const int program = ::open(file, O_RDONLY | O_CLOEXEC);
  if (program < 0) return;
  const int copy = ::memfd_create("tessaron", MFD_CLOEXEC);
  if (copy >= 0 && copy_whole(program, copy) && ::setenv(origin_setting, file, 1) == 0) {
    ::close(program);
    ::fexecve(copy, argv, environ);
    ::unsetenv(origin_setting);
  }
  if (copy >= 0) ::close(copy);
  ::close(program);
}

}  // namespace fileserver
