#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos/drives.h"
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

int open_host(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// What a reader may open: any regular file, or only one of this user's.
enum class Owner { anyone, this_user };

// Files read here come from outside: a FIFO or device must not hold the
// station inside open(), and only a regular file holds what a reader expects.
// Another station may have just renamed the file into place.
int open_for_reading(const std::string& path, int extra_flags, Owner owner, bool listed) {
  const int fd = open_renamed(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | extra_flags, {listed, true});
  if (fd < 0) return fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (owner == Owner::this_user && info.st_uid != ::geteuid()) ||
      ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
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

FilePtr open_host_file(const std::string& path, const char* mode, int extra_flags = 0, Owner owner = Owner::anyone,
                       struct stat* status = nullptr, bool listed = false) {
  const auto how = parse_mode(mode == nullptr ? std::string_view{} : std::string_view(mode));
  if (!how || (owner == Owner::this_user && !how->reading)) return nullptr;
  const int fd =
      how->reading ? open_for_reading(path, extra_flags, owner, listed) : open_host(path, how->flags | extra_flags);
  if (fd < 0) return nullptr;
  if (status != nullptr && ::fstat(fd, status) != 0) {
    ::close(fd);
    return nullptr;
  }
  if (how->text) return text_stream(fd, how->reading);
  FilePtr stream(::fdopen(fd, mode));
  if (!stream) ::close(fd);
  return stream;
}

}  // namespace

FilePtr open_file(std::string_view dos_path, const char* mode) {
  const auto path = host_path(dos_path);
  return path ? open_host_file(*path, mode) : nullptr;
}

// A search lists no links: one put in the entry's place since is not followed.
FilePtr open_found(const FoundFile& file, const char* mode, struct stat* status) {
  return open_host_file(file.host_path, mode, O_NOFOLLOW, Owner::anyone, status, true);
}

FilePtr open_own_file(std::string_view dos_path, const char* mode) {
  const auto path = host_path(dos_path);
  return path ? open_host_file(*path, mode, O_NOFOLLOW, Owner::this_user) : nullptr;
}

Occupant occupant_of(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return Occupant::other;
  struct stat info {};
  if (::lstat(path->c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? Occupant::none : Occupant::other;
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() ? Occupant::own_file : Occupant::other;
}

bool remove_if_same(std::string_view dos_path, const FileIdentity& identity) {
  const auto path = host_path(dos_path);
  struct stat info {};
  if (!path || ::lstat(path->c_str(), &info) != 0 || FileIdentity{info.st_dev, info.st_ino} != identity) return false;
  return ::unlink(path->c_str()) == 0;
}

int close_file(FilePtr& file) {
  std::FILE* stream = file.release();
  return stream == nullptr ? EOF : std::fclose(stream);
}

bool create_new(std::string_view dos_path, std::timespec* stamp) {
  const auto path = host_path(dos_path);
  if (!path) return false;
  const int fd = open_host(*path, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return false;
  struct stat info {};
  if (stamp != nullptr) *stamp = ::fstat(fd, &info) == 0 ? info.st_mtim : std::timespec{};
  ::close(fd);
  return true;
}

bool file_exists(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return false;
  // Non-blocking, so a FIFO answers at once.
  const int fd = open_host(*path, O_RDONLY | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // A file this station may not read is there all the same.
  return errno != ENOENT && errno != ENOTDIR;
}

bool remove_file(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  return path && ::unlink(path->c_str()) == 0;
}

bool remove_found(const FoundFile& file) { return ::unlink(file.host_path.c_str()) == 0; }

ReplacementFile::ReplacementFile(std::string_view dos_path, bool text) {
  const auto path = host_path(dos_path);
  if (!path) return;
  // A dot-file: no DOS search pattern ever lists it.
  std::string temp = directory_of(*path) + "." + base_name_of(*path) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  ::fchmod(fd, replacement_mode(*path));
  stream_ = text ? text_stream(fd, false) : FilePtr(::fdopen(fd, "wb"));
  if (!stream_) {
    if (!text) ::close(fd);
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

int ReplacementFile::commit() {
  if (!stream_) return -1;
  // A write that failed before the last flush leaves only the error flag.
  const bool flagged = std::ferror(stream_.get()) != 0;
  const bool written = close_file(stream_) == 0 && !flagged;
  const bool renamed = written && ::rename(temp_path_.c_str(), target_path_.c_str()) == 0;
  // A failed one leaves nothing behind while the caller reports it.
  if (!renamed) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return renamed ? 0 : -1;
}

}  // namespace dos
