/*
 * Moves blocks between memory and one test file at explicit offsets, so no file position matters
 * between calls. A building BlockFile creates the file, and a BuiltFile must duplicate its
 * descriptor before it closes. The identity read from that duplicate lets the second constructor
 * open the same file for the main test.
 */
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
  if (occupant_of(dos_path) == Occupant::own_file) remove_file(dos_path);
  const auto path = host_path(dos_path);
  // O_EXCL fails the open when the name is still or again occupied, which leaves fd_ negative.
  if (path) fd_ = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

BlockFile::BlockFile(std::string_view dos_path, const BlockPattern& pattern, const FileIdentity& built) {
  if (const auto path = host_path(dos_path))
    fd_ = open_for_load(*path, O_RDWR | O_NOFOLLOW, pattern.block_size, static_cast<off_t>(pattern.probe_offset),
                      pattern.writes, direct_, &built);
}

BlockFile::~BlockFile() { close(); }

ssize_t BlockFile::read_at(std::span<std::byte> block, uint64_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got;
}

ssize_t BlockFile::write_at(std::span<const std::byte> block, uint64_t offset) {
  ssize_t put;
  do {
    put = ::pwrite(fd_, block.data(), block.size(), static_cast<off_t>(offset));
  } while (put < 0 && errno == EINTR);
  return put;
}

bool BlockFile::sync() { return ::fdatasync(fd_) == 0; }

void BlockFile::drop_cached_pages() {
  // Length 0 reaches to the end of the file; unwritten pages stay cached, so sync() has to come
  // first.
  if (!direct_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

bool BlockFile::close() {
  if (fd_ < 0) return true;
  const int closed = ::close(fd_);
  // Cleared even after a failed close, so the destructor cannot close a number since reused.
  fd_ = -1;
  return closed == 0;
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
