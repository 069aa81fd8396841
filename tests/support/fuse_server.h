#pragma once
// A FUSE file system that a test serves from a child process: its loop, and
// its end.

#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/types.h>

#include <string>

namespace testing_support {

// Mounts the operations at the mount point and serves them until the mount
// goes; ends the process (1 when it could not mount).
[[noreturn]] void serve_fuse(fuse_args& args, const fuse_operations& operations, const std::string& mount_point);

// Detaches the mount and waits for the server to end; kills it after 2 s.
void end_fuse_server(pid_t server, const std::string& mount_point);

}  // namespace testing_support
