#include "screen/exit_paths.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fileserver/held_files.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "station/program_state.h"
#include "station/semaphores.h"
#include "station/timing.h"

int16_t out_of_memory_guard = 0;

void emergency_exit() {
  write_station_log("Ends with exit code 255");
  destroy_screen();
  fileserver::release_held_files();
  if (clear_on_exit == 1) clear_semaphores();
  std::exit(255);
}

void end_before_screen(std::string_view text, int code) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::exit(code);
}

void handle_out_of_memory() {
  if (out_of_memory_guard == 1) {
    std::fputs("\rERROR! Unable to allocate sufficient memory!\n", stderr);
    wait_ms(1000);
    emergency_exit();
  }
  // Set before the message is built: if that runs out of memory too, the second call takes the
  // path without a window.
  out_of_memory_guard = 1;
  show_fatal_message("Insufficient memory. Unable to continue");
}
