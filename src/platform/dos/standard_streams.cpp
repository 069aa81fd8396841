#include "platform/dos/standard_streams.h"

#include <fcntl.h>

#include "platform/dos/file_system.h"

namespace dos {

void keep_standard_streams_open() {
  FileSystem& fs = files();
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1) continue;
    // open() takes the lowest free number, which is this one.
    int opened = -1;
    if (fs.open("/dev/null", O_RDWR, 0, opened) && opened != descriptor) fs.close(opened);
  }
}

}  // namespace dos
