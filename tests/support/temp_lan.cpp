/*
 * Enters a fresh directory before each test and leaves it again before that directory is deleted.
 */
#include "support/temp_lan.h"

#include "support/station_records.h"

void TempLan::SetUp() {
  lan.emplace();
  previous_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(lan->path());
  reset_station_records(lan->path());
}

void TempLan::TearDown() {
  std::filesystem::current_path(previous_dir_);
  lan.reset();
}
