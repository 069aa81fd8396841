#include "platform/dos/block_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/drives.h"
#include "platform/dos/load_file.h"

namespace dos {

// The name may stand in a directory every user can write: whatever another
// user put there is never opened, followed or removed.
BlockFile::BlockFile(std::string_view dos_path) {
  const Occupant occupant = occupant_of(dos_path);
  if (occupant == Occupant::own_file) remove_file(dos_path);
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  path_ = *path;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  opened_ = Status::from_errno(errno, path_);
  if (opened_.is_exists() && occupant == Occupant::other)
    opened_ = Status::failure(Status::Kind::not_ours, path_, "a link, or what another user put there", EEXIST);
}

BlockFile::BlockFile(std::string_view dos_path, const BlockPattern& pattern, const FileIdentity& built) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  path_ = *path;
  opened_ = open_for_load(path_, O_RDWR | O_NOFOLLOW, pattern.block_size, static_cast<off_t>(pattern.probe_offset),
                          pattern.writes, direct_, fd_, &built);
}

BlockFile::~BlockFile() { static_cast<void>(close()); }

Status BlockFile::read_at(std::span<std::byte> block, uint64_t offset, std::size_t& got) {
  ssize_t n;
  do {
    n = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  got = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? Status::from_errno(errno, path_) : Status();
}

Status BlockFile::write_at(std::span<const std::byte> block, uint64_t offset, std::size_t& put) {
  ssize_t n;
  do {
    n = ::pwrite(fd_, block.data(), block.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  put = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? Status::from_errno(errno, path_) : Status();
}

Status BlockFile::sync() { return ::fdatasync(fd_) == 0 ? Status() : Status::from_errno(errno, path_); }

void BlockFile::drop_cached_pages() {
  if (!direct_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

Status BlockFile::close() {
  if (fd_ < 0) return {};
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 ? Status() : Status::from_errno(errno, path_);
}

BuiltFile::BuiltFile(const BlockFile& file) : fd_(file.fd_ < 0 ? -1 : ::fcntl(file.fd_, F_DUPFD_CLOEXEC, 0)) {}

BuiltFile::~BuiltFile() {
  if (fd_ >= 0) ::close(fd_);
}

FileIdentity BuiltFile::identity() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

}  // namespace dos
