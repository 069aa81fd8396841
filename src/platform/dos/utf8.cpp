/*
 * Checks UTF-8 one sequence at a time and uses that to mask control characters in text of
 * uncertain encoding. controls_visible() asks utf8_length() only at bytes from 0x80 up and steps
 * over a valid sequence whole, so its continuation bytes are not mistaken for C1 controls.
 */
#include "platform/dos/utf8.h"

#include <array>
#include <cstdint>

namespace dos {

// The text must not be empty, as the first byte is read unchecked. ASCII gives 0 too, so callers
// handle it first.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
  static constexpr std::array<uint32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
  // E2 82 AC gives 0x20AC and passes; E0 80 AF gives 0x2F, below the 0x800 that three bytes need,
  // and fails.
  if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

std::string controls_visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte >= 0x80 ? utf8_length(text.substr(i)) : 1;
    // U+0080 to U+009F are C2 80 to C2 9F.
    const bool c1_sequence = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    // Outside a valid sequence, 9B becomes '?' while E9 stays, as it may be a code page letter.
    if (byte < 0x20 || byte == 0x7F || c1_sequence || (length == 0 && byte < 0xA0)) {
      shown += '?';
      i += c1_sequence ? 2 : 1;
    } else {
      const std::size_t taken = length == 0 ? 1 : length;
      shown.append(text.substr(i, taken));
      i += taken;
    }
  }
  return shown;
}

}  // namespace dos
