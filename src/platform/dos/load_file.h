#pragma once
// The file a load reads over and over, read so that every block comes from
// the file server and not from this station's page cache.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/dos/files.h"

namespace dos {

// A heap block aligned for direct I/O; empty when the allocation failed.
class AlignedBuffer {
 public:
  explicit AlignedBuffer(std::size_t size);
  explicit operator bool() const { return data_ != nullptr; }
  std::span<std::byte> bytes() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(std::byte* p) const noexcept;
  };
  std::unique_ptr<std::byte, Free> data_;
  std::size_t size_;
};

// The loads' one rule for reading past this station's cache: opens the host
// file with O_DIRECT added to flags where the file system takes a direct
// transfer of block_size bytes at probe_offset (a read, written back when
// probe_write is set), otherwise without it and with the file's cached pages
// dropped. Fails when the file cannot be opened, or (not_ours) when expected
// is given and the file opened is another (then before any transfer); direct
// tells which way it went.
Status open_for_load(const std::string& host, int flags, std::size_t block_size, off_t probe_offset, bool probe_write,
                     bool& direct, int& fd, const FileIdentity* expected = nullptr);

class LoadFile {
 public:
  // Opens for reading with O_DIRECT where the file system takes it for this
  // block size, otherwise for ordinary reads. Check with is_open() or status().
  LoadFile(std::string_view dos_path, std::size_t block_size);
  ~LoadFile();
  LoadFile(const LoadFile&) = delete;
  LoadFile& operator=(const LoadFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const Status& status() const { return opened_; }
  // False when reads go through the page cache.
  bool direct() const { return direct_; }
  // Size in bytes from the file's status.
  Status size(uint32_t& bytes) const;
  // Seeks to offset 0 and, for cached reads, drops the file's cached pages so
  // the next pass goes to the server again.
  Status rewind();
  // One read system call, with the bytes it read.
  Status read(std::span<std::byte> block, std::size_t& got);

 private:
  Status opened_;
  std::string path_;
  int fd_ = -1;
  bool direct_ = false;
};

}  // namespace dos
