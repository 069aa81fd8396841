/*
 * Serves a backing directory through a FUSE mount from a forked child, so that a truncation leaves
 * a file's times unchanged. Each handler turns the mount's path into a backing path, makes the
 * matching system call and answers 0, a byte count or a negative errno. An open keeps its
 * descriptor in the file handle, which read, write and release then use. The constructor forks and
 * waits for the mount to appear, and the destructor ends the server.
 */
#include "support/undated_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "support/fuse_server.h"

namespace testing_support {

namespace {

// The backing directory; set in the server process before it serves.
std::string backing_dir;

// FUSE paths start with a slash, so "/raw.dat" needs no separator after the directory.
std::string backed(const char* path) { return backing_dir + path; }

// FUSE wants failures as negative errno values. The system call is made as the argument, so errno
// is still its own here.
int result(int value) { return value < 0 ? -errno : value; }

int get_attributes(const char* path, struct stat* info, fuse_file_info*) { return result(::lstat(backed(path).c_str(), info)); }

int read_directory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  DIR* dir = ::opendir(backed(path).c_str());
  if (dir == nullptr) return -errno;
  while (const dirent* entry = ::readdir(dir)) fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
  ::closedir(dir);
  return 0;
}

// What a truncate does to the backing file, with its times put back.
int keeping_times(const char* path, const std::function<int()>& truncate) {
  // Taken first, because the truncate itself moves the modification time.
  struct stat before {};
  if (::lstat(backed(path).c_str(), &before) != 0) return -errno;
  const int done = truncate();
  // A failed truncate has nothing to put back, and its error goes on to the caller.
  if (done < 0) return done;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ::utimensat(AT_FDCWD, backed(path).c_str(), times, AT_SYMLINK_NOFOLLOW);
  return done;
}

int open_backed(const char* path, fuse_file_info* file, int flags, mode_t mode) {
  const int fd = ::open(backed(path).c_str(), flags, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  // Reads and writes bypass the kernel's page cache and reach the server.
  file->direct_io = 1;
  return 0;
}

// Not wrapped in keeping_times(): a new file has no earlier time, and the lstat there would fail
// with ENOENT.
int create_file(const char* path, mode_t mode, fuse_file_info* file) { return open_backed(path, file, file->flags, mode); }

int open_file(const char* path, fuse_file_info* file) {
  // Only an open that truncates needs its times put back.
  if ((file->flags & O_TRUNC) == 0) return open_backed(path, file, file->flags, 0);
  return keeping_times(path, [&] { return open_backed(path, file, file->flags, 0); });
}

int truncate_file(const char* path, off_t size, fuse_file_info* file) {
  return keeping_times(path, [&] {
    // The kernel may pass an open file or just a path, so both ways of truncating are needed.
    return result(file != nullptr ? ::ftruncate(static_cast<int>(file->fh), size) : ::truncate(backed(path).c_str(), size));
  });
}

int read_file(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* file) {
  return static_cast<int>(result(static_cast<int>(::pread(static_cast<int>(file->fh), buffer, size, offset))));
}

int write_file(const char*, const char* buffer, std::size_t size, off_t offset, fuse_file_info* file) {
  return static_cast<int>(result(static_cast<int>(::pwrite(static_cast<int>(file->fh), buffer, size, offset))));
}

int release_file(const char*, fuse_file_info* file) { return result(::close(static_cast<int>(file->fh))); }

int set_times(const char* path, const timespec times[2], fuse_file_info*) {
  return result(::utimensat(AT_FDCWD, backed(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int remove_file(const char* path) { return result(::unlink(backed(path).c_str())); }

int rename_file(const char* from, const char* to, unsigned int flags) {
  // renameat2 carries the flags along, such as RENAME_NOREPLACE, which plain rename cannot take.
  return result(::renameat2(AT_FDCWD, backed(from).c_str(), AT_FDCWD, backed(to).c_str(), flags));
}

int change_mode(const char* path, mode_t mode, fuse_file_info*) { return result(::chmod(backed(path).c_str(), mode)); }

int file_system_status(const char* path, struct statvfs* status) { return result(::statvfs(backed(path).c_str(), status)); }

[[noreturn]] void serve(const std::string& mount_point) {
  fuse_operations operations{};
  operations.getattr = get_attributes;
  operations.readdir = read_directory;
  operations.create = create_file;
  operations.open = open_file;
  operations.truncate = truncate_file;
  operations.read = read_file;
  operations.write = write_file;
  operations.release = release_file;
  operations.utimens = set_times;
  operations.unlink = remove_file;
  operations.rename = rename_file;
  operations.chmod = change_mode;
  operations.statfs = file_system_status;
  char program[] = "undated_fs";
  char option[] = "-o";
  // Every look reaches the server, as on a common path mounted for coordination.
  char timeouts[] = "attr_timeout=0,entry_timeout=0,negative_timeout=0";
  char* argv[] = {program, option, timeouts, nullptr};
  fuse_args args = FUSE_ARGS_INIT(3, argv);
  serve_fuse(args, operations, mount_point);
}

bool is_fuse(const std::string& path) {
  struct statfs info {};
  // The mount point exists as a plain directory beforehand, so only the file system's type tells
  // that the server is up.
  return ::statfs(path.c_str(), &info) == 0 && info.f_type == 0x65735546;  // FUSE_SUPER_MAGIC
}

}  // namespace

UndatedDirectory::UndatedDirectory() {
  // mounted_ stays false and server_ stays -1, so the test can skip and the destructor has nothing
  // to end.
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) return;
  server_ = ::fork();
  if (server_ < 0) return;
  if (server_ == 0) {
    // Set in the child's copy of memory only. serve() does not return, so the child never runs on
    // into the test.
    backing_dir = backing_.path();
    serve(mount_point_.path());
  }
  // Up to 500 looks 10 ms apart, about five seconds, after which mounted_ stays false.
  for (int i = 0; i < 500 && !mounted_; ++i) {
    mounted_ = is_fuse(mount_point_.path());
    if (!mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

UndatedDirectory::~UndatedDirectory() {
  // Runs before the members are destroyed, so the server is ended before either temporary
  // directory is removed.
  if (server_ > 0) end_fuse_server(server_, mount_point_.path());
}

}  // namespace testing_support
