#pragma once
// The I/O load's test file: positioned block reads and writes that go to the
// file server, directly where the file system takes it, otherwise through
// this station's cache with its pages dropped on request.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <sys/types.h>

namespace dos {

// How the main test will move blocks, for the probe that picks direct I/O.
struct BlockPattern {
  std::size_t block_size;
  uint64_t probe_offset;  // an offset the test will use
  bool writes;
};

class BlockFile {
 public:
  // Opened for reading and writing, created if missing, never truncated,
  // through the cache (building the file). Check with is_open().
  explicit BlockFile(std::string_view dos_path);
  // The same, direct where the file system takes the pattern's transfers.
  BlockFile(std::string_view dos_path, const BlockPattern& pattern);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // False when blocks go through the page cache.
  bool direct() const { return direct_; }
  // One pread or pwrite; what it returned.
  ssize_t read_at(std::span<std::byte> block, uint64_t offset);
  ssize_t write_at(std::span<const std::byte> block, uint64_t offset);
  // Written blocks are on the server once this returns true.
  bool sync();
  // Cached blocks are read from the server again; nothing to do when direct.
  void drop_cached_pages();
  // Closes the file; false when the close reported an error.
  bool close();

 private:
  int fd_ = -1;
  bool direct_ = false;
};

}  // namespace dos
