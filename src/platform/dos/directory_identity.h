#pragma once
// Whether two DOS paths name one directory, however each is written.

#include <string_view>

namespace dos {

// True when both name existing directories with the same device and inode:
// "." and the absolute path of the current directory, a drive and the host
// directory it maps to, two spellings in other letter case.
bool same_directory(std::string_view a, std::string_view b);

}  // namespace dos
