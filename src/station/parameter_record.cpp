/*
 * Defines the settings record and the uncommitted path that the program shares.
 */
#include "station/parameter_record.h"

TestParameters test_parameters;
std::string new_common_path = "?";
