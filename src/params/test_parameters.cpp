/*
 * Defines the shared parameter record and the initial "?" common path.
 */
#include "params/test_parameters.h"

TestParameters test_parameters;
std::string new_common_path = "?";
