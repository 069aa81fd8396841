/*
 * Counts changes to the current directory until the test length is up or Esc is pressed. Only a
 * run of full length goes to capture_results; one stopped by Esc leaves no record, yet still shows
 * Done and returns 0.
 */
#include "loads/cpu_load.h"

#include <string>

#include "loads/capture.h"
#include "loads/load_run.h"
#include "platform/dos/file_system.h"
#include "platform/dos/heartbeat.h"
#include "platform/dos/keyboard.h"
#include "screen/load_progress.h"
#include "screen/messages.h"
#include "screen/status_fields.h"
#include "station/test_codes.h"
#include "station/timing.h"

int16_t run_cpu_test(int32_t length) {
  show_status_message("\nStarting CPU Bandwidth Test", no_wait);
  set_test_field("CPU Bandwidth Test");
  set_state_field("Running");

  LoadRun& run = start_load_run();
  count_tasks(run);
  const dos::ClockReading start = dos::read_clock();
  const dos::ClockReading check_start = dos::read_clock();
  LoadProgress progress(length, check_start, tasks_rate);
  uint32_t count = 0;
  bool done = false;
  dos::FileSystem& fs = dos::files();
  const std::string here(".");
  while (true) {
    if (dos::key_waiting() && dos::read_key() == dos::key_esc) break;
    // One unit of work; its outcome does not matter.
    fs.change_directory(here);
    const uint32_t noted = count++;
    // noted is the count before the increment, so the clock is read after tasks 1, 101, 201 and so
    // on. Reading it after each task would take time from the work being counted; in return the
    // test may overrun its length by up to 100 tasks.
    if (noted % 100 != 0) continue;
    dos::heartbeat();
    const dos::ClockReading now = dos::read_clock();
    run.series.tasks_counted(dos::reading_ns(now), count);
    progress.checked(now, count);
    if (elapsed_ms(check_start, now) >= length) {
      end_load_run();
      progress.ran_its_length();
      done = true;
      break;
    }
  }
  if (done && capture_results(test_cpu, count, elapsed_ms(start, dos::read_clock())) != 0) {
    set_state_field("Aborted");
    return load_not_captured;
  }
  set_state_field("Done");
  return 0;
}
