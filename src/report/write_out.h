#pragma once
// An output's bytes handed to the file system's write-out as they come,
// without waiting for it: a file system writes a file out before it puts it
// in place of another (ext4 does at the rename over the old file), and what
// was started while the export went on costs its end nothing. Every 4 MiB;
// a pipe or a device, which takes no such hint, only has its stream flushed.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

namespace report {

class WriteOut {
 public:
  explicit WriteOut(std::FILE* out) : out_(out) {}
  void wrote(std::size_t bytes) {
    pending_ += bytes;
    if (pending_ >= step) start();
  }

 private:
  static constexpr std::size_t step = std::size_t{4} << 20;
  void start();

  std::FILE* out_;
  std::size_t pending_ = 0;
  off_t started_ = 0;  // up to where write-out was started
};

}  // namespace report
