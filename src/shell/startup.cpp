/*
 * Takes the program from start to exit code: file names and station identity first, then the
 * parameter file, then the coordination files, and last the screen and its loop.
 */
#include "shell/startup.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "coord/live_test.h"
#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "params/parameter_file.h"
#include "platform/dos/keyboard.h"
#include "shell/command_line.h"
#include "shell/exit_paths.h"
#include "shell/program_state.h"
#include "shell/screen.h"

int run_program(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::set_new_handler(handle_out_of_memory);
  parameter_file_name = "qxlparms.cfg";
  backup_file_name = "qrzhxkm.bkp";
  program_path = dos::executable_path();
  io_test_v205 = io_option_given(argc, argv);

  read_station_identity(station_identity);
  build_group_sem_name(station_identity);
  // This runs before build_screen, so the message goes straight to standard error and the exit
  // needs no destroy_screen.
  if (read_parameter_file() == -1) {
    std::fputs("Parameter file opening failed\n", stderr);
    std::exit(255);
  }
  // The coordination files are cleared only when no test lock is live.
  if (test_locks_live()) note_running_selections(); else clear_semaphores();

  build_screen();
  run_main_loop();

  destroy_screen();
  if (clear_on_exit == 1) clear_semaphores();
  return 0;
}
