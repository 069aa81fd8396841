#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/dos/renamed_files.h"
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
  return files().open(path, flags | O_CLOEXEC, 0666, fd);
}

// What a reader may open: any regular file, or only one of this user's.
enum class Owner { anyone, this_user };

// Files read here come from outside: a FIFO or device must not hold the
// station inside open(), and only a regular file holds what a reader expects.
// Another station may have just renamed the file into place.
Status open_for_reading(const std::string& path, int extra_flags, Owner owner, bool listed, int& fd) {
  Status opened = open_renamed(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | extra_flags, {listed, true}, fd);
  // Not followed: a link stands where this user's file should.
  if (opened.error() == ELOOP && (extra_flags & O_NOFOLLOW) != 0)
    return Status::failure(Status::Kind::not_ours, path, "a link, not a file", ELOOP);
  if (!opened) return opened;
  FileSystem& fs = files();
  struct stat info {};
  if (const Status looked = fs.fstat(fd, info); !looked) {
    opened = looked.with_path(path);
  } else if (!S_ISREG(info.st_mode)) {
    opened = Status::failure(Status::Kind::not_regular, path,
                             S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file", EINVAL);
  } else if (owner == Owner::this_user && info.st_uid != ::geteuid()) {
    opened = Status::failure(Status::Kind::not_ours, path, "another user's file", EINVAL);
  } else if (const Status blocking = fs.set_status_flags(fd, 0); !blocking) {
    opened = blocking.with_path(path);
  }
  if (!opened) {
    fs.close(fd);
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
  if (files().lstat(target, info) && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
    return info.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

Status open_host_file(const std::string& path, const char* mode, FilePtr& file, int extra_flags = 0,
                      Owner owner = Owner::anyone, struct stat* info = nullptr, bool listed = false) {
  file.reset();
  const auto how = parse_mode(mode == nullptr ? std::string_view{} : std::string_view(mode));
  if (!how || (owner == Owner::this_user && !how->reading))
    return Status::failure(Status::Kind::io_error, path, "no mode to open it in", EINVAL);
  int fd = -1;
  const Status opened = how->reading ? open_for_reading(path, extra_flags, owner, listed, fd)
                                     : open_host(path, how->flags | extra_flags, fd);
  if (!opened) return opened;
  if (info != nullptr) {
    if (const Status looked = files().fstat(fd, *info); !looked) {
      files().close(fd);
      return looked.with_path(path);
    }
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
  return open_host_file(found.host_path, mode, file, O_NOFOLLOW, Owner::anyone, info, true);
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
  if (const Status looked = files().lstat(*path, info); !looked)
    return looked.is_absent() ? Occupant::none : Occupant::other;
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() ? Occupant::own_file : Occupant::other;
}

Status remove_if_same(std::string_view dos_path, const FileIdentity& identity) {
  const auto path = host_path(dos_path);
  if (!path) return Status::no_drive(dos_path);
  FileSystem& fs = files();
  struct stat info {};
  if (const Status looked = fs.lstat(*path, info); !looked) return looked;
  if (FileIdentity{info.st_dev, info.st_ino} != identity)
    return Status::failure(Status::Kind::not_ours, *path, "another file has the name now");
  return fs.remove(*path);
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
  if (stamp != nullptr) *stamp = files().fstat(fd, info) ? info.st_mtim : std::timespec{};
  files().close(fd);
  return {};
}

bool file_exists(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return false;
  // Non-blocking, so a FIFO answers at once.
  int fd = -1;
  const Status opened = open_host(*path, O_RDONLY | O_NONBLOCK, fd);
  if (opened) {
    files().close(fd);
    return true;
  }
  // A file this station may not read is there all the same.
  return !opened.is_absent();
}

Status remove_file(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return Status::no_drive(dos_path);
  return files().remove(*path);
}

Status remove_found(const FoundFile& file) { return files().remove(file.host_path); }

Status make_directories(const std::string& host_dir) {
  FileSystem& fs = files();
  std::string at;
  for (std::size_t end = 0; end != std::string::npos;) {
    end = host_dir.find('/', end + 1);
    at = host_dir.substr(0, end);
    if (at.empty() || at.back() == '/') continue;
    struct stat info {};
    if (fs.stat(at, info)) {
      if (!S_ISDIR(info.st_mode)) return Status::from_errno(ENOTDIR, at);
      continue;
    }
    // Another process may make it meanwhile; a file made there instead fails below.
    if (const Status made = fs.make_directory(at, 0777); !made && !made.is_exists()) return made;
  }
  struct stat info {};
  if (const Status looked = fs.stat(at, info); !looked) return looked;
  return S_ISDIR(info.st_mode) ? Status() : Status::from_errno(ENOTDIR, at);
}

ReplacementFile::ReplacementFile(std::string_view dos_path, bool text) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  // A dot-file: no DOS search pattern ever lists it.
  std::string temp = directory_of(*path) + "." + base_name_of(*path) + ".XXXXXX";
  FileSystem& fs = files();
  int fd = -1;
  opened_ = fs.create_temporary(temp, O_CLOEXEC, fd);
  if (!opened_) return;
  fs.fchmod(fd, replacement_mode(*path));
  stream_ = file_stream(fd, false, text, &write_fault_);
  if (!stream_) {
    opened_ = Status::from_errno(errno, temp);
    fs.remove(temp);
    return;
  }
  temp_path_ = std::move(temp);
  target_path_ = *path;
}

ReplacementFile::~ReplacementFile() {
  stream_.reset();
  if (!temp_path_.empty()) files().remove(temp_path_);
}

Status ReplacementFile::commit() {
  if (!stream_) {
    if (!opened_) return opened_;
    return Status::failure(Status::Kind::io_error, target_path_, "committed already", EBADF);
  }
  // A write that failed before the last flush leaves only the error flag.
  const bool flagged = std::ferror(stream_.get()) != 0;
  Status done = close_file(stream_);
  if (!write_fault_) done = write_fault_;
  if (done && flagged) done = Status::failure(Status::Kind::io_error, temp_path_, "a write failed", EIO);
  if (done) done = files().rename(temp_path_, target_path_, 0);
  // A failed one leaves nothing behind while the caller reports it.
  if (!done) files().remove(temp_path_);
  temp_path_.clear();
  return done;
}

}  // namespace dos
