#pragma once
// Opening a file that another station may have just renamed into place. A
// clustered file system can answer such an open, or the first read after
// it, with ESTALE (a handle of the file replaced) or ENOENT (the replaced
// file, gone) for a moment: GlusterFS does with its metadata cache or its
// open-behind on. Those are tried again, a bounded few times.

#include <string>

#include "platform/dos/status.h"

namespace dos {

struct RenamedOpen {
  // The name was just listed: a file missing at the open was renamed over,
  // not deleted, as likely as not. Otherwise absence is the answer.
  bool listed = false;
  // A first read of one byte, where the open alone may not reach the file.
  bool read_first = false;
};

// openat() of the name in that directory (AT_FDCWD: a path) with these
// flags, O_CLOEXEC added, through the file seam.
Status open_renamed(int dir_fd, const std::string& name, int flags, RenamedOpen how, int& fd);

}  // namespace dos
