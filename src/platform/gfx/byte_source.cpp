/*
 * Hands out bytes one at a time from memory or a C stream, an empty optional marking the end.
 */
#include "platform/gfx/byte_source.h"

namespace gfx {

std::size_t read_bytes(ByteSource& source, std::span<uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::optional<uint8_t> byte = source.next();
    if (!byte) break;
    bytes[filled++] = *byte;
  }
  return filled;
}

std::optional<uint8_t> SpanByteSource::next() {
  if (position_ >= bytes_.size()) return std::nullopt;
  return bytes_[position_++];
}

std::optional<uint8_t> StreamByteSource::next() {
  // Kept as an int until tested, so that a byte 0xFF is not taken for EOF.
  const int c = std::getc(stream_);
  if (c == EOF) return std::nullopt;
  return static_cast<uint8_t>(c);
}

}  // namespace gfx
