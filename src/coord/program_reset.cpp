/*
 * Puts the program-wide state of the station, screen, load and results code back to its starting
 * values in a single pass. Plain globals are assigned directly, the rest through their own
 * modules' functions; a global not listed here keeps its old value.
 */
#include "coord/program_reset.h"

#include "coord/blanker.h"
#include "coord/late_start.h"
#include "coord/run_summary.h"
#include "loads/load_run.h"
#include "platform/fileserver/server_clock.h"
#include "results/raw_data.h"
#include "results/statistics.h"
#include "screen/exit_paths.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/station_log.h"
#include "screen/text_viewer.h"
#include "screen/wait_flags.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/run_description.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/station_identity.h"

void reset_program_state() {
  station_identity = StationIdentity{};
  test_parameters = TestParameters{};
  // Not = "?": GCC 12 misreads that assignment as an overlapping copy when optimising.
  new_common_path.assign(1, '?');
  batch_running = 0;
  selection_posted_at = {};
  test_comment.clear();
  test_type_name.clear();
  io_test_v205 = 0;
  parameter_file_name.clear();
  backup_file_name.clear();
  clear_on_exit = 0;

  selected_test = 0;
  wake_request = 0;
  message_open = 0;
  viewer_buffer.clear();
  // Detached before the line is cleared, so the old listener cannot hear of the clearing.
  set_progress_listener(nullptr);
  clear_progress_line();
  out_of_memory_guard = 0;
  stop_station_log();

  captures_left.clear();
  latest_sum = 0.0f;
  latest_count = 0;

  blanked = false;
  blanker_tick = 0;
  // Both must go: with either left, poll_next_test_selection keeps judging the earlier test and
  // can return code 0 instead of polling.
  running_selections.clear();
  start_up_locks.reset();

  withdraw_start_instant();
  set_run_summary({});
  disarm_load_start();
  // Unlike the flags above, this one starts switched on.
  time_operations = true;
  fileserver::reset_server_clock();
}
