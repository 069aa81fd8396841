/*
 * Builds the file names of groups and stations by putting the given ID, unchanged, between a fixed
 * prefix and suffix.
 */
#include "station/common_files.h"

#include <initializer_list>

namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view part : parts) name += part;
  return name;
}

}  // namespace

std::string group_sem_file(std::string_view group) { return joined({"B", group, ".SEM"}); }

std::string station_stage_file(char stage, std::string_view station_id) {
  // The explicit length of 1 is needed because a lone char has no terminating zero; stage 'B' and
  // station "A01" give "STBA01.SEM".
  return joined({"ST", std::string_view(&stage, 1), station_id, ".SEM"});
}

std::string io_test_file(std::string_view station_id) { return joined({"iot", station_id, ".x$x"}); }

std::string capture_file_name(std::string_view station_id) { return joined({"yxzvq", station_id, ".x$x"}); }

std::string run_file_name(std::string_view station_id) { return joined({"yxzvq", station_id, ".run"}); }

std::string series_file_name(std::string_view station_id) { return joined({"yxzvq", station_id, ".ser"}); }
