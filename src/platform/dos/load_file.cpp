#include "platform/dos/load_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/drives.h"

namespace dos {

namespace {

constexpr std::size_t direct_alignment = 4096;

Status open_expected(const std::string& host, int flags, const FileIdentity* expected, int& fd) {
  fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ELOOP && (flags & O_NOFOLLOW) != 0)
      return Status::failure(Status::Kind::not_ours, host, "a link, not a file", ELOOP);
    return Status::from_errno(errno, host);
  }
  if (expected == nullptr) return {};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && FileIdentity{info.st_dev, info.st_ino} == *expected) return {};
  ::close(fd);
  fd = -1;
  return Status::failure(Status::Kind::not_ours, host, "another file has the name now");
}

}  // namespace

AlignedBuffer::AlignedBuffer(std::size_t size) : size_(size) {
  const std::size_t rounded = (size + direct_alignment - 1) / direct_alignment * direct_alignment;
  data_.reset(static_cast<std::byte*>(std::aligned_alloc(direct_alignment, rounded == 0 ? direct_alignment : rounded)));
}

void AlignedBuffer::Free::operator()(std::byte* p) const noexcept { std::free(p); }

Status open_for_load(const std::string& host, int flags, std::size_t block_size, off_t probe_offset, bool probe_write,
                     bool& direct, int& fd, const FileIdentity* expected) {
  direct = false;
  if (open_expected(host, flags | O_DIRECT, expected, fd)) {
    // The file system may accept O_DIRECT yet refuse this size or offset: try one transfer.
    AlignedBuffer probe(block_size);
    const ssize_t got = probe ? ::pread(fd, probe.bytes().data(), block_size, probe_offset) : -1;
    if (got >= 0 &&
        (!probe_write || ::pwrite(fd, probe.bytes().data(), static_cast<std::size_t>(got), probe_offset) == got)) {
      direct = true;
      return {};
    }
    ::close(fd);
  }
  const Status opened = open_expected(host, flags, expected, fd);
  if (opened) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  return opened;
}

LoadFile::LoadFile(std::string_view dos_path, std::size_t block_size) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  path_ = *path;
  opened_ = open_for_load(path_, O_RDONLY, block_size, 0, false, direct_, fd_);
}

LoadFile::~LoadFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status LoadFile::size(uint32_t& bytes) const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return Status::from_errno(errno, path_);
  bytes = static_cast<uint32_t>(status.st_size);
  return {};
}

Status LoadFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) return Status::from_errno(errno, path_);
  if (!direct_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  return {};
}

Status LoadFile::read(std::span<std::byte> block, std::size_t& got) {
  ssize_t n;
  do {
    n = ::read(fd_, block.data(), block.size());
  } while (n < 0 && errno == EINTR);
  got = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? Status::from_errno(errno, path_) : Status();
}

}  // namespace dos
