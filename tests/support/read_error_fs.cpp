/*
 * Forks a child that serves one file over FUSE, waits until the file can be seen, then bind-mounts
 * it over the test's file. The child holds the served bytes; the parent keeps the child's process
 * id and whether the bind mount took. The destructor undoes both steps in reverse.
 */
#include "support/read_error_fs.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/fuse_server.h"

namespace testing_support {

namespace {

constexpr const char* file_path = "/file";
// The file is this much longer than what can be read of it.
constexpr off_t unreadable_tail = 4096;

// What the server process gives; set in that process before it serves.
std::string served;

int get_attributes(const char* path, struct stat* info, fuse_file_info*) {
  std::memset(info, 0, sizeof *info);
  info->st_uid = ::getuid();
  info->st_gid = ::getgid();
  if (std::strcmp(path, "/") == 0) {
    info->st_mode = S_IFDIR | 0755;
    info->st_nlink = 2;
    return 0;
  }
  if (std::strcmp(path, file_path) != 0) return -ENOENT;
  info->st_mode = S_IFREG | 0644;
  info->st_nlink = 1;
  // With 100 readable bytes the size is 4196, so a program that trusts the size reads on past byte
  // 100 and meets the error.
  info->st_size = static_cast<off_t>(served.size()) + unreadable_tail;
  return 0;
}

int open_file(const char* path, fuse_file_info* file) {
  if (std::strcmp(path, file_path) != 0) return -ENOENT;
  // Every read reaches the server as the program made it, not the page cache's.
  file->direct_io = 1;
  return 0;
}

int read_file(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info*) {
  if (offset >= static_cast<off_t>(served.size())) return -EIO;
  // A read across the mark gives what is left before it: 4096 asked at offset 0 gives 100 of 100
  // readable bytes, and the next read, at 100, gets EIO.
  const std::size_t got = std::min(size, served.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, served.data() + offset, got);
  return static_cast<int>(got);
}

[[noreturn]] void serve(const std::string& mount_point) {
  fuse_operations operations{};
  operations.getattr = get_attributes;
  operations.open = open_file;
  operations.read = read_file;
  char program[] = "read_error_fs";
  char* argv[] = {program, nullptr};
  fuse_args args = FUSE_ARGS_INIT(1, argv);
  serve_fuse(args, operations, mount_point);
}

}  // namespace

ReadErrorFile::ReadErrorFile(std::string readable_bytes, std::string place) : place_(std::move(place)) {
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) return;
  server_ = ::fork();
  if (server_ < 0) return;
  if (server_ == 0) {
    // Set after the fork, so only the child has the bytes. serve does not return, which keeps the
    // child out of the parent's code below.
    served = std::move(readable_bytes);
    serve(mount_point_.path());
  }
  const std::string file = mount_point_.path() + file_path;
  for (int i = 0; i < 500; ++i) {
    struct stat info {};
    // The name appears only once the FUSE mount answers, so a regular file here means the server
    // is ready. After 500 tries, about 5 s, bound_ stays false.
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      bound_ = ::mount(file.c_str(), place_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ReadErrorFile::~ReadErrorFile() {
  // The bind mount goes first: while it stands it keeps the FUSE file system alive, and the
  // server's loop would not end.
  if (bound_) ::umount2(place_.c_str(), MNT_DETACH);
  if (server_ > 0) end_fuse_server(server_, mount_point_.path());
}

}  // namespace testing_support
