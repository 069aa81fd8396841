#include "platform/dos/block_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/drives.h"
#include "platform/dos/load_file.h"

namespace dos {

BlockFile::BlockFile(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (path) fd_ = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

BlockFile::BlockFile(std::string_view dos_path, const BlockPattern& pattern) {
  const auto path = host_path(dos_path);
  if (path)
    fd_ = open_for_load(*path, O_RDWR | O_CREAT, pattern.block_size, static_cast<off_t>(pattern.probe_offset),
                        pattern.writes, direct_);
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
  if (!direct_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

bool BlockFile::close() {
  if (fd_ < 0) return true;
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0;
}

}  // namespace dos
