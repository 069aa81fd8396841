#include "support/station_records.h"

#include "coord/blanker.h"
#include "coord/live_test.h"
#include "screen/wait_flags.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/run_description.h"
#include "station/semaphores.h"
#include "station/station_identity.h"

void reset_station_records(const std::string& common_path) {
  station_identity = StationIdentity{"001", "MAINGRP", ""};
  build_group_sem_name(station_identity);
  test_parameters = TestParameters{};
  test_parameters.common_path = common_path;
  parameter_file_name = "qxlparms.cfg";
  backup_file_name = "qrzhxkm.bkp";
  batch_running = 0;
  selection_posted_at = {};
  clear_on_exit = 0;
  io_test_v205 = 0;
  selected_test = 0;
  wake_request = 0;
  blanked = false;
  blanker_tick = 0;
  test_comment.clear();
  test_type_name.clear();
  running_selections.clear();
  start_up_locks.reset();
}
