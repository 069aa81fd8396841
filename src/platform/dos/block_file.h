#pragma once
// The I/O load's test file: positioned block reads and writes that go to the
// file server, directly where the file system takes it, otherwise through
// this station's cache with its pages dropped on request.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/dos/files.h"

namespace dos {

// How the main test will move blocks, for the probe that picks direct I/O.
struct BlockPattern {
  std::size_t block_size;
  uint64_t probe_offset;  // an offset the test will use
  bool writes;
};

class BlockFile {
 public:
  // Building: a fresh file for reading and writing, made here, through the
  // cache. An old regular file of this user at the name is this station's
  // own leftover and goes first; anything else there (a link, a directory,
  // another user's file) stays, and the open fails. Check with is_open()
  // or status().
  explicit BlockFile(std::string_view dos_path);
  // The main test: the file the build made, never through a link, never
  // truncated, direct where the file system takes the pattern's transfers.
  // Fails (not_ours) when the name leads to any other file.
  BlockFile(std::string_view dos_path, const BlockPattern& pattern, const FileIdentity& built);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const Status& status() const { return opened_; }
  // False when blocks go through the page cache.
  bool direct() const { return direct_; }
  // One pread or pwrite, with the bytes it moved.
  Status read_at(std::span<std::byte> block, uint64_t offset, std::size_t& got);
  Status write_at(std::span<const std::byte> block, uint64_t offset, std::size_t& put);
  // Written blocks are on the server once this returns ok.
  Status sync();
  // Cached blocks are read from the server again; nothing to do when direct.
  void drop_cached_pages();
  // Closes the file, with what the close reported.
  Status close();

 private:
  friend class BuiltFile;
  Status opened_;
  std::string path_;
  int fd_ = -1;
  bool direct_ = false;
};

// The file a build made, kept open after the build closed it: while it is
// held, no file made since can have its inode, so an open of its name tells
// whether the name still leads to it.
class BuiltFile {
 public:
  explicit BuiltFile(const BlockFile& file);
  ~BuiltFile();
  BuiltFile(const BuiltFile&) = delete;
  BuiltFile& operator=(const BuiltFile&) = delete;

  FileIdentity identity() const;

 private:
  int fd_ = -1;
};

}  // namespace dos
