/*
 * Moves a program started from a network file system into an anonymous memory file, so that its
 * code no longer has to be read from the server. The first run copies its file, records the path
 * in the environment and executes the copy, which finds that setting and carries on as the
 * program.
 */
#include "platform/fileserver/program_image.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/dos/text_stream.h"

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
  if (!dos::files().statfs(path, fs)) return false;
  const long type = static_cast<long>(fs.f_type);
  return type == fuse_magic || type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == cifs_magic;
}

// The size is taken once at the start: a file that ends before that many bytes were read fails the
// copy.
bool copy_whole(int from, int to) {
  dos::FileSystem& fs = dos::files();
  struct stat info {};
  if (!fs.fstat(from, info)) return false;
  std::vector<std::byte> block(std::size_t{1} << 20);
  for (off_t left = info.st_size; left > 0;) {
    std::size_t got = 0;
    if (!fs.read(from, block, got) || got == 0) return false;
    const auto bytes = std::span(block).first(got);
    if (!dos::write_all(to, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return false;
    left -= static_cast<off_t>(got);
  }
  return true;
}

}  // namespace

// Worked out on the first call and kept. In the copy, /proc/self/exe would name the memory file,
// so the setting comes first; an unreadable link gives an empty path.
const char* executable_path() {
  static const std::string path = [] {
    if (const char* origin = std::getenv(origin_setting)) return std::string(origin);
    std::string running;
    return dos::files().read_link("/proc/self/exe", running) ? running : std::string();
  }();
  return path.c_str();
}

void run_program_from_memory(char** argv) {
  // Without this return the copy would copy and execute itself again without end.
  if (std::getenv(origin_setting) != nullptr) return;
  const char* file = executable_path();
  if (*file == '\0' || !on_network_file_system(file)) return;
  dos::FileSystem& fs = dos::files();
  int program = -1;
  if (!fs.open(file, O_RDONLY | O_CLOEXEC, 0, program)) return;
  const int copy = ::memfd_create("tessaron", MFD_CLOEXEC);
  if (copy >= 0 && copy_whole(program, copy) && ::setenv(origin_setting, file, 1) == 0) {
    fs.close(program);
    // fexecve returns only when it fails; -1 keeps the cleanup below from closing the descriptor
    // twice.
    program = -1;
    ::fexecve(copy, argv, environ);
    ::unsetenv(origin_setting);
  }
  if (copy >= 0) fs.close(copy);
  if (program >= 0) fs.close(program);
}

}  // namespace fileserver
