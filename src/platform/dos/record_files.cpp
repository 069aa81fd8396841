#include "platform/dos/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/text_stream.h"

namespace dos {

namespace {

// A descriptor of a regular file of this user, or -1 (and nothing left open).
Status open_own_regular(const std::string& path, int flags, int& fd) {
  do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ELOOP) return Status::failure(Status::Kind::not_ours, path, "a link, not a file", ELOOP);
    return Status::from_errno(errno, path);
  }
  struct stat info {};
  Status opened;
  if (::fstat(fd, &info) != 0) {
    opened = Status::from_errno(errno, path);
  } else if (!S_ISREG(info.st_mode)) {
    opened = Status::failure(Status::Kind::not_regular, path, "not a regular file");
  } else if (info.st_uid != ::geteuid()) {
    opened = Status::failure(Status::Kind::not_ours, path, "another user's file");
  }
  if (!opened) {
    ::close(fd);
    fd = -1;
  }
  return opened;
}

}  // namespace

RecordAppendFile::RecordAppendFile(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  path_ = *path;
  opened_ = open_own_regular(path_, O_WRONLY | O_CREAT | O_APPEND, fd_);
}

RecordAppendFile::~RecordAppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status RecordAppendFile::append(std::string_view record, long long* at) {
  if (fd_ < 0) return opened_;
  struct stat before {};
  if (::fstat(fd_, &before) != 0) return Status::from_errno(errno, path_);
  if (at != nullptr) *at = static_cast<long long>(before.st_size);
  Status written = write_all(fd_, with_dos_line_ends(record));
  if (written && ::fdatasync(fd_) != 0) written = Status::from_errno(errno, path_);
  if (written) return written;
  // The length it had is where the next reader must find a line's start.
  [[maybe_unused]] const int cut = ::ftruncate(fd_, before.st_size);
  return written.with_path(path_);
}

}  // namespace dos
