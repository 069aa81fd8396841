/*
 * Runs a FUSE loop in a child process and, from the parent, ends it by taking its mount away.
 */
#include "support/fuse_server.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace testing_support {

void serve_fuse(fuse_args& args, const fuse_operations& operations, const std::string& mount_point) {
  fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
  // _exit skips the exit handlers and the stdio flushes that a forked child inherits from the test
  // process.
  if (fs == nullptr || fuse_mount(fs, mount_point.c_str()) != 0) ::_exit(1);
  fuse_loop(fs);
  fuse_unmount(fs);
  fuse_destroy(fs);
  ::_exit(0);
}

void end_fuse_server(pid_t server, const std::string& mount_point) {
  ::umount2(mount_point.c_str(), MNT_DETACH);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(server, nullptr, WNOHANG) == server) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
}

}  // namespace testing_support
