#include "support/temp_lan.h"

#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "coord/test_run_state.h"
#include "params/test_parameters.h"
#include "shell/program_state.h"

void TempLan::SetUp() {
  lan.emplace();
  previous_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(lan->path());
  test_parameters = TestParameters{};
  test_parameters.common_path = lan->path();
  station_identity = StationIdentity{"001", "MAINGRP", "BMAINGRP.SEM"};
  parameter_file_name = "qxlparms.cfg";
  backup_file_name = "qrzhxkm.bkp";
  batch_running = 0;
  clear_on_exit = 0;
  test_comment.clear();
  test_type_name.clear();
}

void TempLan::TearDown() {
  std::filesystem::current_path(previous_dir_);
  lan.reset();
}
