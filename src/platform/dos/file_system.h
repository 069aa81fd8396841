#pragma once
// The one seam between the program and the host's files: every file and
// directory call goes through the file system installed here, the host's
// own (POSIX) unless a test installed another, as the clock source is.
// Each call is the system call of its name with EINTR retried, and tells
// its outcome as a Status: the errno, and the path where the call had one.
//
//   dos::FileSystem& fs = dos::files();
//   int fd = -1;
//   if (const dos::Status opened = fs.open(path, O_RDONLY | O_CLOEXEC, 0, fd); !opened) return opened;
//   std::size_t got = 0;
//   const dos::Status read = fs.read(fd, buffer, got);
//   fs.close(fd);
//
// A test derives from FileSystemWrapper, which passes every call on,
// overrides the calls it wants to change and installs itself with
// set_file_system (nullptr puts the host's back).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>

#include <cstddef>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/status.h"

namespace dos {

// One entry of a directory, as readdir gave it.
struct DirectoryEntry {
  std::string name;
  unsigned char type;  // DT_REG, DT_DIR, DT_LNK, ...; DT_UNKNOWN where the file system does not say
};

class FileSystem {
 public:
  // openat(2): the path from the directory open as `directory` (AT_FDCWD:
  // the current one). O_CREAT | O_EXCL creates exclusively.
  virtual Status open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) = 0;
  // mkostemp(3): creates exclusively under the template's name, its
  // "XXXXXX" replaced; the name made is left in the template.
  virtual Status create_temporary(std::string& path_template, int flags, int& fd) = 0;
  virtual Status close(int fd) = 0;
  // A short count is no failure; 0 from read is the end of the file.
  virtual Status read(int fd, std::span<std::byte> into, std::size_t& got) = 0;
  virtual Status write(int fd, std::span<const std::byte> from, std::size_t& put) = 0;
  virtual Status pread(int fd, std::span<std::byte> into, off_t offset, std::size_t& got) = 0;
  virtual Status pwrite(int fd, std::span<const std::byte> from, off_t offset, std::size_t& put) = 0;
  // lseek(2), with the offset reached.
  virtual Status seek(int fd, off_t offset, int whence, off_t& at) = 0;
  // ftruncate(2).
  virtual Status truncate(int fd, off_t length) = 0;
  // fsync(2), or fdatasync(2) with data_only.
  virtual Status sync(int fd, bool data_only) = 0;
  virtual Status fstat(int fd, struct stat& info) = 0;
  virtual Status fchmod(int fd, mode_t mode) = 0;
  // futimens(2): the access and modification times, as the caller's clock gives them.
  virtual Status set_times(int fd, const std::timespec (&times)[2]) = 0;
  // fcntl(F_SETFL).
  virtual Status set_status_flags(int fd, int flags) = 0;
  // fcntl(F_DUPFD_CLOEXEC): a second descriptor of the same open file.
  virtual Status duplicate(int fd, int& copy) = 0;
  // posix_fadvise(POSIX_FADV_DONTNEED) over the whole file: its cached pages go.
  virtual Status drop_cache(int fd) = 0;

  // fstatat(2); flags AT_SYMLINK_NOFOLLOW looks at a link itself.
  virtual Status stat_at(int directory, const std::string& path, struct stat& info, int flags) = 0;
  // statx(2) with AT_STATX_FORCE_SYNC: asked of the file server past any
  // attribute cache.
  virtual Status stat_fresh(const std::string& path, struct stat& info) = 0;
  virtual Status statfs(const std::string& path, struct statfs& info) = 0;
  // renameat2(2); flags RENAME_NOREPLACE fails (exists) rather than replace.
  virtual Status rename(const std::string& from, const std::string& to, unsigned flags) = 0;
  virtual Status link(const std::string& from, const std::string& to) = 0;
  // unlinkat(2) of a file.
  virtual Status remove_at(int directory, const std::string& path) = 0;
  virtual Status make_directory(const std::string& path, mode_t mode) = 0;
  virtual Status remove_directory(const std::string& path) = 0;
  // The entries of the directory open as `directory`, "." and ".." among
  // them, in the order readdir gave them; the descriptor stays open.
  virtual Status list(int directory, std::vector<DirectoryEntry>& entries) = 0;
  virtual Status read_link(const std::string& path, std::string& target) = 0;
  // realpath(3): absolute, every link and ".." resolved; the path must exist.
  virtual Status real_path(const std::string& path, std::string& resolved) = 0;
  virtual Status change_directory(const std::string& path) = 0;
  virtual Status current_directory(std::string& path) = 0;

  // The same from the current directory.
  Status open(const std::string& path, int flags, mode_t mode, int& fd) {
    return open_at(AT_FDCWD, path, flags, mode, fd);
  }
  Status stat(const std::string& path, struct stat& info) { return stat_at(AT_FDCWD, path, info, 0); }
  Status lstat(const std::string& path, struct stat& info) {
    return stat_at(AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW);
  }
  Status remove(const std::string& path) { return remove_at(AT_FDCWD, path); }

 protected:
  // Never deleted through this interface, and so never destroyed at all:
  // the host's own serves files closed by other objects' destructors at exit.
  ~FileSystem() = default;
};

// Every call goes here: inline, since a load makes one for every block it moves.
extern FileSystem* installed_file_system;
inline FileSystem& files() { return *installed_file_system; }
// nullptr puts the host's own back.
void set_file_system(FileSystem* file_system);
// The host's own, for a wrapper to pass calls on to.
FileSystem& posix_file_system();

// An open descriptor, closed through the seam when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.release();
    }
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // For a call that gives the descriptor through a reference; the old one closed first.
  int& reset() {
    close();
    return fd_;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // What close reported: a network file system may tell of a failed write only then.
  Status close() {
    if (fd_ < 0) return {};
    return files().close(release());
  }

 private:
  int fd_ = -1;
};

// For a signal handler, which may not allocate as a failed Status does: the
// host's own calls, past any file system installed. True when they worked.
bool lstat_in_handler(const char* path, struct stat& info) noexcept;
bool remove_in_handler(const char* path) noexcept;

// Passes every call on to another file system, by default the one in use
// when it was made: a test overrides the calls it changes.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target = files()) : target_(target) {}

  Status open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) override {
    return target_.open_at(directory, path, flags, mode, fd);
  }
  Status create_temporary(std::string& path_template, int flags, int& fd) override {
    return target_.create_temporary(path_template, flags, fd);
  }
  Status close(int fd) override { return target_.close(fd); }
  Status read(int fd, std::span<std::byte> into, std::size_t& got) override { return target_.read(fd, into, got); }
  Status write(int fd, std::span<const std::byte> from, std::size_t& put) override {
    return target_.write(fd, from, put);
  }
  Status pread(int fd, std::span<std::byte> into, off_t offset, std::size_t& got) override {
    return target_.pread(fd, into, offset, got);
  }
  Status pwrite(int fd, std::span<const std::byte> from, off_t offset, std::size_t& put) override {
    return target_.pwrite(fd, from, offset, put);
  }
  Status seek(int fd, off_t offset, int whence, off_t& at) override { return target_.seek(fd, offset, whence, at); }
  Status truncate(int fd, off_t length) override { return target_.truncate(fd, length); }
  Status sync(int fd, bool data_only) override { return target_.sync(fd, data_only); }
  Status fstat(int fd, struct stat& info) override { return target_.fstat(fd, info); }
  Status fchmod(int fd, mode_t mode) override { return target_.fchmod(fd, mode); }
  Status set_times(int fd, const std::timespec (&times)[2]) override { return target_.set_times(fd, times); }
  Status set_status_flags(int fd, int flags) override { return target_.set_status_flags(fd, flags); }
  Status duplicate(int fd, int& copy) override { return target_.duplicate(fd, copy); }
  Status drop_cache(int fd) override { return target_.drop_cache(fd); }
  Status stat_at(int directory, const std::string& path, struct stat& info, int flags) override {
    return target_.stat_at(directory, path, info, flags);
  }
  Status stat_fresh(const std::string& path, struct stat& info) override { return target_.stat_fresh(path, info); }
  Status statfs(const std::string& path, struct statfs& info) override { return target_.statfs(path, info); }
  Status rename(const std::string& from, const std::string& to, unsigned flags) override {
    return target_.rename(from, to, flags);
  }
  Status link(const std::string& from, const std::string& to) override { return target_.link(from, to); }
  Status remove_at(int directory, const std::string& path) override { return target_.remove_at(directory, path); }
  Status make_directory(const std::string& path, mode_t mode) override { return target_.make_directory(path, mode); }
  Status remove_directory(const std::string& path) override { return target_.remove_directory(path); }
  Status list(int directory, std::vector<DirectoryEntry>& entries) override { return target_.list(directory, entries); }
  Status read_link(const std::string& path, std::string& target) override { return target_.read_link(path, target); }
  Status real_path(const std::string& path, std::string& resolved) override {
    return target_.real_path(path, resolved);
  }
  Status change_directory(const std::string& path) override { return target_.change_directory(path); }
  Status current_directory(std::string& path) override { return target_.current_directory(path); }

 protected:
  FileSystem& target() const { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace dos
