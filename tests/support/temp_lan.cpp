#include "support/temp_lan.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "coord/test_run_state.h"
#include "params/test_parameters.h"
#include "shell/program_state.h"

void TempLan::SetUp() {
  std::string templ = (std::filesystem::temp_directory_path() / "tessaron-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  dir = templ;
  previous_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  test_parameters = TestParameters{};
  test_parameters.common_path = dir.string();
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
  std::filesystem::remove_all(dir);
}

void TempLan::put(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string TempLan::bytes_of(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempLan::exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
