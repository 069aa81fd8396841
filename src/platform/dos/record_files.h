#pragma once
// Text files that readers take line by line and that only ever grow: each
// record lands whole, with its line end, or not at all.

#include <string_view>

#include "platform/dos/files.h"

namespace dos {

class RecordAppendFile {
 public:
  // Opens for appending in text mode, creating the file. Only a regular file
  // can be cut back, so anything else (a directory, a FIFO) fails, and the
  // open never waits for a FIFO's reader. Nor does it follow a link or append
  // to another user's file (not_ours): the name may stand in a directory
  // anyone writes. Check with status() or the bool.
  explicit RecordAppendFile(std::string_view dos_path);
  ~RecordAppendFile();
  RecordAppendFile(const RecordAppendFile&) = delete;
  RecordAppendFile& operator=(const RecordAppendFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  const Status& status() const { return opened_; }
  // Writes the record with DOS line ends and waits until the file system has
  // it: a network file system may report a full disk only then. On failure
  // the file is cut back to its length before the record. Given at, it
  // receives the byte offset where the record begins.
  Status append(std::string_view record, long long* at = nullptr);

 private:
  Status opened_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace dos
