/*
 * Defines two shared strings, both empty until other code assigns them.
 */
#include "station/run_description.h"

std::string test_comment;
std::string test_type_name;
