#pragma once
// Program-wide values that start-up sets up.

#include <cstdint>
#include <string>

extern int16_t io_test_v205;
extern std::string parameter_file_name;
extern std::string backup_file_name;
extern int16_t clear_on_exit;
