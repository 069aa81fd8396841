/*
 * Resets the program state first and then sets identity, common path and file names on top; the
 * semaphore name follows the identity it is built from.
 */
#include "support/station_records.h"

#include "coord/program_reset.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/station_identity.h"

void reset_station_records(const std::string& common_path) {
  reset_program_state();
  station_identity = StationIdentity{"001", "MAINGRP", ""};
  build_group_sem_name(station_identity);
  test_parameters.common_path = common_path;
  parameter_file_name = "qxlparms.cfg";
  backup_file_name = "qrzhxkm.bkp";
}
