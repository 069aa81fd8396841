#include "app/startup.h"

#include <clocale>
#include <csignal>
#include <memory>
#include <new>
#include <string>

#include "app/screen_build.h"
#include "coord/late_start.h"
#include "platform/dos/ending_signals.h"
#include "platform/fileserver/file_server.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/lock_ground.h"
#include "platform/fileserver/program_image.h"
#include "platform/fileserver/server_clock.h"
#include "platform/gfx/memory_pixel_kit.h"
#include "platform/sdl/video_window.h"
#include "platform/ui/headless_display.h"
#include "platform/ui/screen_shot.h"
#include "screen/countdown.h"
#include "screen/exit_paths.h"
#include "screen/progress_line.h"
#include "screen/screen.h"
#include "screen/splash_picture.h"
#include "screen/station_log.h"
#include "station/common_files.h"
#include "station/parameter_file.h"
#include "station/program_state.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/station_identity.h"
#include "station/version.h"

int run_program(const CommandLine& command) {
  // Only the character handling follows the user: numbers in records and
  // windows read the same on every station of the LAN.
  std::setlocale(LC_CTYPE, "");
  fileserver::attach_file_server();
  attach_countdowns();
  dos::install_ending_signals();
  std::set_new_handler(handle_out_of_memory);
  parameter_file_name = parameter_file_default;
  backup_file_name = backup_file_default;
  program_path = fileserver::executable_path();
  io_test_v205 = command.io_test_v205;
  ui::install_screen_shot_signal();
  if (command.headless) {
    start_station_log();
    set_progress_listener(tell_progress);
    // A log reader that went away (an ssh session, say) must not end the station without its clean-up.
    std::signal(SIGPIPE, SIG_IGN);
  }
  // Without a pixel window the kit answers neither EGA nor VGA and the splash is skipped.
  const std::unique_ptr<gfx::PixelKit> pixel_kit =
      command.headless ? std::make_unique<gfx::MemoryPixelKit>() : open_pixel_kit();
  SplashPicture splash(5, *pixel_kit);
  show_splash_picture(splash, "QX_TS210.PCX");

  set_early_end(end_before_screen);
  read_station_identity(station_identity);
  build_group_sem_name(station_identity);
  if (std::string why; read_parameter_file(why) == -1)
    end_before_screen("Parameter file opening failed\n" + why + "\n");
  // A common path whose server cannot keep a lock alive is refused before
  // this station clears anything there.
  if (const std::string fault = fileserver::lock_fault(common_path_join("")); !fault.empty())
    end_before_screen("Common path " + common_path_named() + " cannot hold locks: " + fault + "\n");
  // From now on the stations' clocks are set against the common path's server.
  fileserver::watch_server_clock(common_clock_directory);
  // Before the common path is cleared: a station that cannot show its
  // screen must not break a test that runs on the LAN.
  std::unique_ptr<ui::Display> screen_display =
      command.headless ? std::make_unique<ui::HeadlessDisplay>() : open_display();
  if (!screen_display) end_before_screen("Unable to open a display: run Tessaron in a terminal\n");
  // The files of a test that runs while this station starts are spared.
  clear_or_note_running_test();
  // The graphics driver's registration is SDL's video part, for a display that promised a window.
  if (!screen_display->text_mode() && sdl::register_video_driver() < 0) end_before_screen("", 15);

  build_screen(std::move(screen_display));
  write_station_log(std::string("Started without a screen: ") + version_line);
  run_main_loop();

  destroy_screen();
  fileserver::release_held_files();
  if (clear_on_exit == 1) clear_semaphores();
  return 0;
}
