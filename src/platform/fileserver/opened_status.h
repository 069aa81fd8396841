#pragma once
// The state of a file as the server holds it now.

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/status.h"

namespace fileserver {

// Of the name in that directory (AT_FDCWD for a path), opened without
// following a link or waiting for a FIFO's writer: an open asks the server,
// where a look by name may be answered from the attribute cache.
dos::Status opened_status(int dir_fd, const char* name, struct stat& info);

}  // namespace fileserver
