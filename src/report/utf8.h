#pragma once
// UTF-8 as the outputs take text from the file, which may be in a DOS code page.

#include <cstddef>
#include <string_view>

namespace report {

// The length of the valid UTF-8 sequence starting the text, or 0.
std::size_t utf8_length(std::string_view text);

}  // namespace report
