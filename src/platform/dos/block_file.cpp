/*
 * Creates, transfers, flushes and closes a block file through files(), adding the host path to
 * failed transfers, syncs and closes. A build makes the file by name, and a BuiltFile must be
 * taken from it before it is closed. The identity read from that BuiltFile then goes to the second
 * constructor, which reopens the name for the test.
 */
#include "platform/dos/block_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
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
  // O_EXCL makes the open fail if anything stands at the name by now, even a dangling link, so the
  // earlier look need not still hold.
  opened_ = files().open(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666, fd_);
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

// Drops the close status; a caller that needs it calls close() first.
BlockFile::~BlockFile() { close(); }

Status BlockFile::read_at(std::span<std::byte> block, uint64_t offset, std::size_t& got) {
  if (const Status read = files().pread(fd_, block, static_cast<off_t>(offset), got); !read) return read.with_path(path_);
  return {};
}

Status BlockFile::write_at(std::span<const std::byte> block, uint64_t offset, std::size_t& put) {
  if (const Status written = files().pwrite(fd_, block, static_cast<off_t>(offset), put); !written)
    return written.with_path(path_);
  return {};
}

Status BlockFile::sync() {
  Status synced = files().sync(fd_, true);
  if (!synced) return synced.with_path(path_);
  return synced;
}

void BlockFile::drop_cached_pages() {
  if (!direct_) files().drop_cache(fd_);
}

Status BlockFile::close() {
  if (fd_ < 0) return {};
  Status closed = files().close(fd_);
  // Cleared even when the close failed, so the destructor cannot close a number since given to
  // another file.
  fd_ = -1;
  if (!closed) return closed.with_path(path_);
  return closed;
}

BuiltFile::BuiltFile(const BlockFile& file) {
  // A file already closed has fd_ -1, and nothing is held.
  if (file.fd_ >= 0) files().duplicate(file.fd_, fd_);
}

BuiltFile::~BuiltFile() {
  if (fd_ >= 0) files().close(fd_);
}

FileIdentity BuiltFile::identity() const {
  struct stat info {};
  if (fd_ < 0 || !files().fstat(fd_, info)) return {};
  return {info.st_dev, info.st_ino};
}

}  // namespace dos
