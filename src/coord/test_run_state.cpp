/*
 * Defines two global strings, both empty when the program starts.
 */
#include "coord/test_run_state.h"

std::string test_comment;
std::string test_type_name;
