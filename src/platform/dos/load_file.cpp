/*
 * Opens a file for direct transfers where a trial transfer succeeds, and for ordinary cached reads
 * otherwise. The outcome is remembered, so that rewinding knows whether cached pages must be
 * dropped. Both attempts go through one opener that can insist on a particular file.
 */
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

// Compares the identity on the open descriptor, not the name, so the file checked is the one later
// read or written.
int open_expected(const std::string& host, int flags, const FileIdentity* expected) {
  const int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0 || expected == nullptr) return fd;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && FileIdentity{info.st_dev, info.st_ino} == *expected) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

AlignedBuffer::AlignedBuffer(std::size_t size) : size_(size) {
  // aligned_alloc wants a multiple of the alignment: 5000 rounds up to 8192, and 0 is raised to
  // 4096 below. bytes() still spans the size asked for.
  const std::size_t rounded = (size + direct_alignment - 1) / direct_alignment * direct_alignment;
  data_.reset(static_cast<std::byte*>(std::aligned_alloc(direct_alignment, rounded == 0 ? direct_alignment : rounded)));
}

void AlignedBuffer::Free::operator()(std::byte* p) const noexcept { std::free(p); }

int open_for_load(const std::string& host, int flags, std::size_t block_size, off_t probe_offset, bool probe_write,
                  bool& direct, const FileIdentity* expected) {
  direct = false;
  int fd = open_expected(host, flags | O_DIRECT, expected);
  if (fd >= 0) {
    // The file system may accept O_DIRECT yet refuse this size or offset: try one transfer.
    AlignedBuffer probe(block_size);
    const ssize_t got = probe ? ::pread(fd, probe.bytes().data(), block_size, probe_offset) : -1;
    // A read of 0 bytes, at the end of the file, passes too. The write puts back just the bytes
    // read.
    if (got >= 0 &&
        (!probe_write || ::pwrite(fd, probe.bytes().data(), static_cast<std::size_t>(got), probe_offset) == got)) {
      direct = true;
      return fd;
    }
    ::close(fd);
  }
  // The name is looked up afresh here, so the identity has to be checked again.
  fd = open_expected(host, flags, expected);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  return fd;
}

LoadFile::LoadFile(std::string_view dos_path, std::size_t block_size) {
  const auto path = host_path(dos_path);
  // An unmapped drive leaves fd_ at -1, which is_open() reports.
  if (path) fd_ = open_for_load(*path, O_RDONLY, block_size, 0, false, direct_);
}

LoadFile::~LoadFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LoadFile::size(uint32_t& bytes) const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return false;
  bytes = static_cast<uint32_t>(status.st_size);
  return true;
}

bool LoadFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
  if (!direct_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  return true;
}

// May return fewer bytes than the block holds, and 0 at the end; only an interrupted call is
// repeated.
ssize_t LoadFile::read(std::span<std::byte> block) {
  ssize_t got;
  do {
    got = ::read(fd_, block.data(), block.size());
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace dos
