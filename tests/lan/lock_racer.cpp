// One station of a lock race, in the current directory, answering each byte
// on standard input with 1 or 0:
//   (no argument) g: take the parameter lock with create-if-absent alone
//   take          g: take it as a station does, a stale one taken over
//   judge         j: judge the lock stale now; t: take over what was judged
#include <cstdio>
#include <string_view>

#include "platform/fileserver/file_server.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/lock_takeover.h"
#include "platform/fileserver/server_clock.h"
#include "station/locks.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"

namespace {

bool judged_stale(fileserver::LockLook& look) {
  look = fileserver::look_at_lock(common_path_join("fileopt.sem"));
  const auto now = fileserver::server_now(".");
  return look.plain && now && !fileserver::fresh_by_server(look.stamp, *now);
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  test_parameters.common_path = ".";
  const std::string_view mode = argc > 1 ? argv[1] : "";
  fileserver::LockLook look;
  char asked = 0;
  while (std::fread(&asked, 1, 1, stdin) == 1) {
    bool yes = false;
    if (mode == "take") {
      yes = hold_lock(Lock::parameters);
    } else if (mode == "judge") {
      yes = asked == 'j' ? judged_stale(look)
                         : fileserver::take_over_lock(common_path_join("fileopt.sem"), look) && sem_create("fileopt.sem") == 1;
    } else {
      yes = sem_create("fileopt.sem") == 1;
    }
    std::fputc(yes ? '1' : '0', stdout);
    std::fflush(stdout);
  }
  return 0;
}
