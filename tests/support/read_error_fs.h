#pragma once
// A file whose reads fail part-way, as a file server's can: a FUSE file
// system of one file, served by a child process, that gives its first bytes
// and then an I/O error, bind-mounted over a test's file so that the program
// meets it at a plain name. Mounting needs root and /dev/fuse: a test
// without them skips, saying why.

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class ReadErrorFile {
 public:
  // Mounts the file over place, which must be a regular file.
  ReadErrorFile(std::string readable_bytes, std::string place);
  ~ReadErrorFile();
  ReadErrorFile(const ReadErrorFile&) = delete;
  ReadErrorFile& operator=(const ReadErrorFile&) = delete;

  bool mounted() const { return bound_; }

 private:
  TempDir mount_point_;
  std::string place_;
  pid_t server_ = -1;
  bool bound_ = false;
};

}  // namespace testing_support

// Skips the test visibly when the file could not be mounted.
#define SKIP_UNLESS_READ_ERROR_MOUNTED(file) \
  if (!(file).mounted()) GTEST_SKIP() << "cannot mount a FUSE file system here (needs root and /dev/fuse)"
