#include "support/fuse_server.h"

#include <sys/mount.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace testing_support {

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
