#pragma once
// printf-style formatting into a std::string, for messages composed from a format.

#include <string>

namespace dos {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

}  // namespace dos
