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
int open_own_regular(std::string_view dos_path, int flags) {
  const auto path = host_path(dos_path);
  if (!path) return -1;
  int fd;
  do fd = ::open(path->c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

RecordAppendFile::RecordAppendFile(std::string_view dos_path)
    : fd_(open_own_regular(dos_path, O_WRONLY | O_CREAT | O_APPEND)) {}

RecordAppendFile::~RecordAppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordAppendFile::append(std::string_view record, long long* at) {
  struct stat before {};
  if (fd_ < 0 || ::fstat(fd_, &before) != 0) return false;
  if (at != nullptr) *at = static_cast<long long>(before.st_size);
  if (write_all(fd_, with_dos_line_ends(record)) && ::fdatasync(fd_) == 0) return true;
  // The length it had is where the next reader must find a line's start.
  [[maybe_unused]] const int cut = ::ftruncate(fd_, before.st_size);
  return false;
}

}  // namespace dos
