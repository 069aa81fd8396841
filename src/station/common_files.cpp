#include "station/common_files.h"

std::string group_sem_file(std::string_view group) { return "B" + std::string(group) + ".SEM"; }

std::string station_stage_file(char stage, std::string_view station_id) {
  return std::string("ST") + stage + std::string(station_id) + ".SEM";
}

std::string io_test_file(std::string_view station_id) { return "iot" + std::string(station_id) + ".x$x"; }

std::string capture_file_name(std::string_view station_id) { return "yxzvq" + std::string(station_id) + ".x$x"; }
