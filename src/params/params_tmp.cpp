// Temporary stand-ins so this branch links and starts before the parameter
// file lands; the params/ sources replace this file.
#include <fstream>

#include "params/parameter_file.h"
#include "params/test_parameters.h"

TestParameters test_parameters;
std::string new_common_path = "?";

int read_parameter_file() {
  std::ifstream file("qxlparms.cfg");
  return file ? 0 : -1;
}
