// One station of a lock race, in the current directory, answering each byte
// on standard input with 1 or 0:
//   (no argument) g: take the parameter lock with create-if-absent alone
//   take          g: take it as a station does, a stale one taken over
//   judge         j: judge the lock stale now; t: take over what was judged
//   hold          h: take it as a station does and keep it stamped while
//                    waiting for the next byte; r: release it
#include <poll.h>
#include <unistd.h>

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

// The next byte asked, stamping what this racer holds while it waits, as a
// station's waits do; false at the end of the input.
bool next_asked(char& asked) {
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, fileserver::until_next_stamp(-1));
    fileserver::stamp_held_files();
    if (ready > 0) return ::read(STDIN_FILENO, &asked, 1) == 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  test_parameters.common_path = ".";
  const std::string_view mode = argc > 1 ? argv[1] : "";
  fileserver::LockLook look;
  char asked = 0;
  while (next_asked(asked)) {
    bool yes = false;
    if (mode == "take") {
      yes = hold_lock(Lock::parameters);
    } else if (mode == "judge") {
      yes = asked == 'j' ? judged_stale(look)
                         : fileserver::take_over_lock(common_path_join("fileopt.sem"), look) && sem_create("fileopt.sem") == 1;
    } else if (mode == "hold") {
      yes = asked == 'h' ? hold_lock(Lock::parameters) : release_lock(Lock::parameters);
    } else {
      yes = sem_create("fileopt.sem") == 1;
    }
    std::fputc(yes ? '1' : '0', stdout);
    std::fflush(stdout);
  }
  return 0;
}
