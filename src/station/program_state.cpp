/*
 * Defines the program-wide flags, zero at first, and file names, empty until set.
 */
#include "station/program_state.h"

int16_t io_test_v205 = 0;
std::string parameter_file_name;
std::string backup_file_name;
int16_t clear_on_exit = 0;
