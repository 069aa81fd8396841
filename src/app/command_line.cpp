#include "app/command_line.h"

#include <cctype>

int16_t io_option_given(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return 0;
  const char* first = argv[1];
  if (first[0] != '/' || first[1] == '\0') return 0;
  return std::toupper(static_cast<unsigned char>(first[1])) == 'O' ? 1 : 0;
}
