// The host's own file calls: the only place in the program that makes them.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

// Reads errno, so call it straight after the failing call, before anything that could overwrite
// it. Calls on a descriptor leave the path empty; LoadFile, for one, adds its own with
// with_path().
Status failed(const std::string& path = {}) { return Status::from_errno(errno, path); }

// Runs the call again while a signal interrupts it.
template <typename Call>
auto retried(Call call) {
  // The call's own result type is kept, so int descriptors and ssize_t byte counts both fit;
  // either shows failure as a negative value.
  decltype(call()) result;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}

Status done(int result, const std::string& path = {}) { return result == 0 ? Status() : failed(path); }

struct DirCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// Turns each host call into a Status: done() handles calls that return 0 on success, counted()
// those that return a byte count. The object holds no data of its own, so one constant-initialized
// instance can serve the whole program.
class PosixFileSystem final : public FileSystem {
 public:
  constexpr PosixFileSystem() = default;

  Status open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) override {
    fd = retried([&] { return ::openat(directory, path.c_str(), flags, mode); });
    return fd < 0 ? failed(path) : Status();
  }
  Status create_temporary(std::string& path_template, int flags, int& fd) override {
    // mkostemp overwrites the X characters that end the template, so on success the caller's
    // string holds the name of the file created.
    fd = ::mkostemp(path_template.data(), flags);
    return fd < 0 ? failed(path_template) : Status();
  }
  // Not again after EINTR: on Linux the descriptor is gone by then.
  Status close(int fd) override { return done(::close(fd)); }
  Status read(int fd, std::span<std::byte> into, std::size_t& got) override {
    // One transfer, not a loop until the span is full: fewer bytes than asked, or 0 at the end of
    // the file, is still success, so the caller must look at got.
    const ssize_t n = retried([&] { return ::read(fd, into.data(), into.size()); });
    return counted(n, got);
  }
  Status write(int fd, std::span<const std::byte> from, std::size_t& put) override {
    const ssize_t n = retried([&] { return ::write(fd, from.data(), from.size()); });
    return counted(n, put);
  }
  Status pread(int fd, std::span<std::byte> into, off_t offset, std::size_t& got) override {
    const ssize_t n = retried([&] { return ::pread(fd, into.data(), into.size(), offset); });
    return counted(n, got);
  }
  // Works at the given offset and leaves the descriptor's position alone, unlike write().
  Status pwrite(int fd, std::span<const std::byte> from, off_t offset, std::size_t& put) override {
    const ssize_t n = retried([&] { return ::pwrite(fd, from.data(), from.size(), offset); });
    return counted(n, put);
  }
  Status seek(int fd, off_t offset, int whence, off_t& at) override {
    at = ::lseek(fd, offset, whence);
    return at < 0 ? failed() : Status();
  }
  Status truncate(int fd, off_t length) override { return done(retried([&] { return ::ftruncate(fd, length); })); }
  // fdatasync leaves out metadata that is not needed to read the data back, such as the
  // modification time; fsync writes that too.
  Status sync(int fd, bool data_only) override { return done(data_only ? ::fdatasync(fd) : ::fsync(fd)); }
  Status fstat(int fd, struct stat& info) override { return done(::fstat(fd, &info)); }
  Status fchmod(int fd, mode_t mode) override { return done(::fchmod(fd, mode)); }
  Status set_times(int fd, const std::timespec (&times)[2]) override { return done(::futimens(fd, times)); }
  // F_SETFL replaces the changeable status flags as a set, so pass those to be kept as well. fcntl
  // promises only a value other than -1 on success, while done() accepts nothing but 0, hence the
  // mapping.
  Status set_status_flags(int fd, int flags) override { return done(::fcntl(fd, F_SETFL, flags) == -1 ? -1 : 0); }
  Status duplicate(int fd, int& copy) override {
    // Close-on-exec is set in the same step, so a program started from another thread in between
    // cannot inherit the copy.
    copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return copy < 0 ? failed() : Status();
  }
  Status drop_cache(int fd) override {
    // posix_fadvise tells its error as its result, not in errno.
    const int error = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return error == 0 ? Status() : Status::from_errno(error);
  }

  Status stat_at(int directory, const std::string& path, struct stat& info, int flags) override {
    return done(::fstatat(directory, path.c_str(), &info, flags), path);
  }
  Status stat_fresh(const std::string& path, struct stat& info) override {
    struct statx fresh {};
    // AT_STATX_FORCE_SYNC makes a network file system ask its server instead of answering from
    // cached attributes. Links are followed, as with stat.
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &fresh) != 0) return failed(path);
    // Fields not copied below, such as st_blocks, st_blksize and st_rdev, stay zero and must not
    // be relied on after this call.
    info = {};
    // statx gives the device in two halves; joined again, they compare equal to the st_dev that
    // fstat reports for the same file.
    info.st_dev = ::makedev(fresh.stx_dev_major, fresh.stx_dev_minor);
    info.st_ino = fresh.stx_ino;
    info.st_mode = fresh.stx_mode;
    info.st_nlink = fresh.stx_nlink;
    info.st_uid = fresh.stx_uid;
    info.st_gid = fresh.stx_gid;
    info.st_size = static_cast<off_t>(fresh.stx_size);
    info.st_mtim = {fresh.stx_mtime.tv_sec, fresh.stx_mtime.tv_nsec};
    info.st_ctim = {fresh.stx_ctime.tv_sec, fresh.stx_ctime.tv_nsec};
    info.st_atim = {fresh.stx_atime.tv_sec, fresh.stx_atime.tv_nsec};
    return {};
  }
  Status statfs(const std::string& path, struct statfs& info) override {
    return done(::statfs(path.c_str(), &info), path);
  }
  Status rename(const std::string& from, const std::string& to, unsigned flags) override {
    // With flags 0 an existing target is replaced; RENAME_NOREPLACE makes that fail with EEXIST
    // instead. A failure carries the target's path, as in link().
    return done(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags), to);
  }
  Status link(const std::string& from, const std::string& to) override {
    return done(::link(from.c_str(), to.c_str()), to);
  }
  Status remove_at(int directory, const std::string& path) override {
    // Without AT_REMOVEDIR this removes names other than directories, and a link itself rather
    // than what it points to.
    return done(::unlinkat(directory, path.c_str(), 0), path);
  }
  Status make_directory(const std::string& path, mode_t mode) override {
    return done(::mkdir(path.c_str(), mode), path);
  }
  Status remove_directory(const std::string& path) override { return done(::rmdir(path.c_str()), path); }
  Status list(int directory, std::vector<DirectoryEntry>& entries) override {
    entries.clear();
    // A listing of its own: readdir moves the position of the descriptor it reads.
    const int own = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return failed();
    const std::unique_ptr<DIR, DirCloser> handle(::fdopendir(own));
    if (!handle) {
      // Taken before the close below, which could change errno. Once fdopendir succeeds the stream
      // owns the descriptor and closedir closes it; only on this path is it still ours to close.
      const Status opened = failed();
      ::close(own);
      return opened;
    }
    ::rewinddir(handle.get());
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call, in the loop too, because push_back may have set it. After an error
    // the entries read so far stay in the vector.
    errno = 0;
    while (const dirent* entry = ::readdir(handle.get())) {
      entries.push_back({entry->d_name, entry->d_type});
      errno = 0;
    }
    return errno == 0 ? Status() : failed();
  }
  Status read_link(const std::string& path, std::string& target) override {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return failed(path);
    // readlink writes no terminating zero; its result is the length, so the buffer is cut to that.
    buffer.resize(static_cast<std::size_t>(n));
    target = std::move(buffer);
    return {};
  }
  Status real_path(const std::string& path, std::string& resolved) override {
    // Given a null buffer, realpath allocates the result with malloc, so it must go back through
    // free and not delete.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return failed(path);
    resolved = real.get();
    return {};
  }
  Status change_directory(const std::string& path) override { return done(::chdir(path.c_str()), path); }
  Status current_directory(std::string& path) override {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return failed();
    path = buffer;
    return {};
  }

 private:
  static Status counted(ssize_t n, std::size_t& count) {
    // The count is 0 after a failure, so a caller adding up counts never picks up a negative or
    // stale value.
    count = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? failed() : Status();
  }
};

// Ready before any constructor of the program runs: the start directory is
// taken before main.
constinit PosixFileSystem host_files;
// With a destructor to run at exit, this object could be gone before other static objects that
// still close their files through it.
static_assert(std::is_trivially_destructible_v<PosixFileSystem>, "objects close files at exit");

}  // namespace

// Set at compile time, so constructors of globals in other source files find it pointing at the
// host's calls whatever order they run in.
constinit FileSystem* installed_file_system = &host_files;

void set_file_system(FileSystem* file_system) {
  // Only the pointer is kept: the object stays the caller's and must live until another is
  // installed.
  installed_file_system = file_system != nullptr ? file_system : &host_files;
}

FileSystem& posix_file_system() { return host_files; }

// Calls lstat directly with a plain C string: no Status or std::string is built, so nothing
// allocates inside a signal handler. It also bypasses whatever set_file_system() installed.
bool lstat_in_handler(const char* path, struct stat& info) noexcept { return ::lstat(path, &info) == 0; }

bool remove_in_handler(const char* path) noexcept { return ::unlink(path) == 0; }

}  // namespace dos
