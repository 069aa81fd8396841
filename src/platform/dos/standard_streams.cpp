#include "platform/dos/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace dos {

void keep_standard_streams_open() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1) continue;
    // open() takes the lowest free number, which is this one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != descriptor && opened != -1) ::close(opened);
  }
}

}  // namespace dos
