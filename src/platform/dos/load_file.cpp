/*
 * Opens files so that reads bypass this station's page cache where they can, and wraps one such
 * file for repeated passes. open_for_load() tries O_DIRECT and proves it with a trial transfer,
 * then falls back to a buffered open with the cached pages dropped. LoadFile keeps the descriptor
 * and which way it went, so that rewind() drops pages again only for buffered reads.
 */
#include "platform/dos/load_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"

namespace dos {

namespace {

constexpr std::size_t direct_alignment = 4096;

Status open_expected(const std::string& host, int flags, const FileIdentity* expected, int& fd) {
  FileSystem& fs = files();
  if (const Status opened = fs.open(host, flags | O_CLOEXEC, 0666, fd); !opened) {
    if (opened.error() == ELOOP && (flags & O_NOFOLLOW) != 0)
      return Status::failure(Status::Kind::not_ours, host, "a link, not a file", ELOOP);
    return opened;
  }
  if (expected == nullptr) return {};
  struct stat info {};
  // A failed fstat falls through to the refusal as well: an identity that cannot be confirmed
  // counts as another file's.
  if (fs.fstat(fd, info) && FileIdentity{info.st_dev, info.st_ino} == *expected) return {};
  fs.close(fd);
  fd = -1;
  return Status::failure(Status::Kind::not_ours, host, "another file has the name now");
}

}  // namespace

AlignedBuffer::AlignedBuffer(std::size_t size) : size_(size) {
  // aligned_alloc wants a multiple of the alignment, so 5000 bytes take 8192 and 0 bytes take
  // 4096, while bytes() still spans only the size asked for.
  const std::size_t rounded = (size + direct_alignment - 1) / direct_alignment * direct_alignment;
  data_.reset(static_cast<std::byte*>(std::aligned_alloc(direct_alignment, rounded == 0 ? direct_alignment : rounded)));
}

void AlignedBuffer::Free::operator()(std::byte* p) const noexcept { std::free(p); }

Status open_for_load(const std::string& host, int flags, std::size_t block_size, off_t probe_offset, bool probe_write,
                     bool& direct, int& fd, const FileIdentity* expected) {
  direct = false;
  FileSystem& fs = files();
  if (open_expected(host, flags | O_DIRECT, expected, fd)) {
    // The file system may accept O_DIRECT yet refuse this size or offset: try one transfer.
    AlignedBuffer probe(block_size);
    std::size_t got = 0;
    std::size_t put = 0;
    // Just the bytes read go back, to the same offset, so a short read near the end of the file
    // cannot make the trial lengthen it.
    if (probe && fs.pread(fd, probe.bytes().first(block_size), probe_offset, got) &&
        (!probe_write || (fs.pwrite(fd, probe.bytes().first(got), probe_offset, put) && put == got))) {
      direct = true;
      return {};
    }
    fs.close(fd);
  }
  const Status opened = open_expected(host, flags, expected, fd);
  // The result is ignored: a refused drop does not fail an open that worked.
  if (opened) fs.drop_cache(fd);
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
  if (fd_ >= 0) files().close(fd_);
}

Status LoadFile::size(uint32_t& bytes) const {
  struct stat status {};
  if (const Status looked = files().fstat(fd_, status); !looked) return looked.with_path(path_);
  bytes = static_cast<uint32_t>(status.st_size);
  return {};
}

Status LoadFile::rewind() {
  off_t at = 0;
  if (const Status sought = files().seek(fd_, 0, SEEK_SET, at); !sought) return sought.with_path(path_);
  if (!direct_) files().drop_cache(fd_);
  return {};
}

Status LoadFile::read(std::span<std::byte> block, std::size_t& got) {
  if (const Status read = files().read(fd_, block, got); !read) return read.with_path(path_);
  return {};
}

}  // namespace dos
