/*
 * Formats in two passes over the same arguments: one measures, one writes.
 */
#include "platform/dos/format.h"

#include <cstdarg>
#include <cstdio>

namespace dos {

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up its va_list, hence the copy; a negative result, an error, yields an empty
  // string.
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
  }
  va_end(args);
  return text;
}

}  // namespace dos
