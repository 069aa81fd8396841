#pragma once
// UTF-8 in text taken from files, which may be in a DOS code page, and the
// control characters in it that must not reach a terminal or a log.

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// The length of the valid UTF-8 sequence starting the text, or 0.
std::size_t utf8_length(std::string_view text);

// The text with every control character a terminal acts on shown as '?':
// C0 (ESC among them), DEL, and C1 as a UTF-8 sequence or as a byte of its
// own outside one. Every other byte stays.
std::string controls_visible(std::string_view text);

}  // namespace dos
