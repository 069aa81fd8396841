#pragma once
// A directory whose file server leaves a file's time where it was when the
// file is emptied, by a truncate or by an open that truncates: a FUSE file
// system, served by a child process, that passes everything else through to
// a directory of its own. Mounting needs root and /dev/fuse: a test without
// them skips, saying why.

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class UndatedDirectory {
 public:
  UndatedDirectory();
  ~UndatedDirectory();
  UndatedDirectory(const UndatedDirectory&) = delete;
  UndatedDirectory& operator=(const UndatedDirectory&) = delete;

  bool mounted() const { return mounted_; }
  // The mount, and what it holds as its server keeps it.
  const TempDir& mount() const { return mount_point_; }
  const TempDir& backing() const { return backing_; }

 private:
  TempDir backing_;
  TempDir mount_point_;
  pid_t server_ = -1;
  bool mounted_ = false;
};

}  // namespace testing_support

// Skips the test visibly when the directory could not be mounted.
#define SKIP_UNLESS_UNDATED_MOUNTED(directory) \
  if (!(directory).mounted()) GTEST_SKIP() << "cannot mount a FUSE file system here (needs root and /dev/fuse)"
