#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos/drives.h"
#include "platform/dos/text_stream.h"

namespace dos {

namespace {

struct OpenMode {
  int flags;
  bool reading;
  bool text;
};

std::optional<OpenMode> parse_mode(std::string_view mode) {
  bool text = true;
  if (mode.size() == 2 && mode[1] == 'b') {
    text = false;
  } else if (mode.size() != 1) {
    return std::nullopt;
  }
  switch (mode[0]) {
    case 'r': return OpenMode{O_RDONLY, true, text};
    case 'w': return OpenMode{O_WRONLY | O_CREAT | O_TRUNC, false, text};
    case 'a': return OpenMode{O_WRONLY | O_CREAT | O_APPEND, false, text};
    default: return std::nullopt;
  }
}

Status open_host(const std::string& path, int flags, int& fd) {
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? Status::from_errno(errno, path) : Status();
}

// What a reader may open: any regular file, or only one of this user's.
enum class Owner { anyone, this_user };

// Files read here come from outside: a FIFO or device must not hold the
// station inside open(), and only a regular file holds what a reader expects.
Status open_for_reading(const std::string& path, int extra_flags, Owner owner, int& fd) {
  Status opened = open_host(path, O_RDONLY | O_NONBLOCK | extra_flags, fd);
  // Not followed: a link stands where this user's file should.
  if (opened.error() == ELOOP && (extra_flags & O_NOFOLLOW) != 0)
    return Status::failure(Status::Kind::not_ours, path, "a link, not a file", ELOOP);
  if (!opened) return opened;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    opened = Status::from_errno(errno, path);
  } else if (!S_ISREG(info.st_mode)) {
    opened = Status::failure(Status::Kind::not_regular, path,
                             S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file", EINVAL);
  } else if (owner == Owner::this_user && info.st_uid != ::geteuid()) {
    opened = Status::failure(Status::Kind::not_ours, path, "another user's file", EINVAL);
  } else if (::fcntl(fd, F_SETFL, 0) != 0) {
    opened = Status::from_errno(errno, path);
  }
  if (!opened) {
    ::close(fd);
    fd = -1;
  }
  return opened;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A replacement keeps the permission bits of this user's regular file that
// it replaces, never a link's target's or another user's, and never a set-ID
// or sticky bit; a new file gets what open() would have given it.
mode_t replacement_mode(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
    return info.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

Status open_host_file(const std::string& path, const char* mode, FilePtr& file, int extra_flags = 0,
                      Owner owner = Owner::anyone, struct stat* info = nullptr) {
  file.reset();
  const auto how = parse_mode(mode == nullptr ? std::string_view{} : std::string_view(mode));
  if (!how || (owner == Owner::this_user && !how->reading))
    return Status::failure(Status::Kind::io_error, path, "no mode to open it in", EINVAL);
  int fd = -1;
  const Status opened =
      how->reading ? open_for_reading(path, extra_flags, owner, fd) : open_host(path, how->flags | extra_flags, fd);
  if (!opened) return opened;
  if (info != nullptr && ::fstat(fd, info) != 0) {
    const Status failed = Status::from_errno(errno, path);
    ::close(fd);
    return failed;
  }
  file = file_stream(fd, how->reading, how->text);
  return file ? Status() : Status::from_errno(errno, path);
}

}  // namespace

Status open_file(std::string_view dos_path, const char* mode, FilePtr& file, struct stat* info) {
  const auto path = host_path(dos_path);
  if (!path) {
    file.reset();
    return Status::no_drive(dos_path);
  }
  return open_host_file(*path, mode, file, 0, Owner::anyone, info);
}

// A search lists no links: one put in the entry's place since is not followed.
Status open_found(const FoundFile& found, const char* mode, FilePtr& file, struct stat* info) {
  return open_host_file(found.host_path, mode, file, O_NOFOLLOW, Owner::anyone, info);
}

Status open_own_file(std::string_view dos_path, const char* mode, FilePtr& file) {
  const auto path = host_path(dos_path);
  if (!path) {
    file.reset();
    return Status::no_drive(dos_path);
  }
  return open_host_file(*path, mode, file, O_NOFOLLOW, Owner::this_user);
}

Occupant occupant_of(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return Occupant::other;
  struct stat info {};
  if (::lstat(path->c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? Occupant::none : Occupant::other;
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() ? Occupant::own_file : Occupant::other;
}

Status remove_if_same(std::string_view dos_path, const FileIdentity& identity) {
  const auto path = host_path(dos_path);
  if (!path) return Status::no_drive(dos_path);
  struct stat info {};
  if (::lstat(path->c_str(), &info) != 0) return Status::from_errno(errno, *path);
  if (FileIdentity{info.st_dev, info.st_ino} != identity)
    return Status::failure(Status::Kind::not_ours, *path, "another file has the name now");
  return ::unlink(path->c_str()) == 0 ? Status() : Status::from_errno(errno, *path);
}

Status close_file(FilePtr& file) {
  std::FILE* stream = file.release();
  if (stream == nullptr) return Status::failure(Status::Kind::io_error, {}, "no file to close", EBADF);
  return std::fclose(stream) == 0 ? Status() : Status::from_errno(errno);
}

Status create_new(std::string_view dos_path, std::timespec* stamp) {
  const auto path = host_path(dos_path);
  if (!path) return Status::no_drive(dos_path);
  int fd = -1;
  const Status created = open_host(*path, O_RDWR | O_CREAT | O_EXCL, fd);
  if (!created) return created;
  struct stat info {};
  if (stamp != nullptr) *stamp = ::fstat(fd, &info) == 0 ? info.st_mtim : std::timespec{};
  ::close(fd);
  return {};
}

bool file_exists(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return false;
  // Non-blocking, so a FIFO answers at once.
  int fd = -1;
  const Status opened = open_host(*path, O_RDONLY | O_NONBLOCK, fd);
  if (opened) {
    ::close(fd);
    return true;
  }
  // A file this station may not read is there all the same.
  return !opened.is_absent();
}

Status remove_file(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return Status::no_drive(dos_path);
  return ::unlink(path->c_str()) == 0 ? Status() : Status::from_errno(errno, *path);
}

Status remove_found(const FoundFile& file) {
  return ::unlink(file.host_path.c_str()) == 0 ? Status() : Status::from_errno(errno, file.host_path);
}

ReplacementFile::ReplacementFile(std::string_view dos_path, bool text) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  // A dot-file: no DOS search pattern ever lists it.
  std::string temp = directory_of(*path) + "." + base_name_of(*path) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    opened_ = Status::from_errno(errno, temp);
    return;
  }
  ::fchmod(fd, replacement_mode(*path));
  stream_ = file_stream(fd, false, text, &write_fault_);
  if (!stream_) {
    opened_ = Status::from_errno(errno, temp);
    ::unlink(temp.c_str());
    return;
  }
  temp_path_ = std::move(temp);
  target_path_ = *path;
}

ReplacementFile::~ReplacementFile() {
  stream_.reset();
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

Status ReplacementFile::commit() {
  if (!stream_) return opened_ ? Status::failure(Status::Kind::io_error, target_path_, "committed already", EBADF) : opened_;
  // A write that failed before the last flush leaves only the error flag.
  const bool flagged = std::ferror(stream_.get()) != 0;
  Status done = close_file(stream_);
  if (!write_fault_) done = write_fault_;
  if (done && flagged) done = Status::failure(Status::Kind::io_error, temp_path_, "a write failed", EIO);
  if (done && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) done = Status::from_errno(errno, target_path_);
  // A failed one leaves nothing behind while the caller reports it.
  if (!done) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return done;
}

}  // namespace dos
