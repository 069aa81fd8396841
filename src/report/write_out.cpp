#include "report/write_out.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/file_system.h"

namespace report {

void WriteOut::start() {
  pending_ = 0;
  // A write that fails stays flagged on the stream, which its commit tells.
  if (std::fflush(out_) != 0) return;
  const int fd = fileno(out_);
  off_t end = 0;
  if (!dos::files().seek(fd, 0, SEEK_CUR, end) || end <= started_) return;
  ::sync_file_range(fd, started_, end - started_, SYNC_FILE_RANGE_WRITE);
  started_ = end;
}

}  // namespace report
