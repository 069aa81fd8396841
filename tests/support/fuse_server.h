#pragma once
// The end of a FUSE file system that a test serves from a child process.

#include <sys/types.h>

#include <string>

namespace testing_support {

// Detaches the mount and waits for the server to end; kills it after 2 s.
void end_fuse_server(pid_t server, const std::string& mount_point);

}  // namespace testing_support
