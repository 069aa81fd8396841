#pragma once
// The 16-colour PCX picture: its 128-byte header and its run-length encoded,
// planar scan lines, decoded one line at a time into colour numbers 0..15.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx/byte_source.h"
#include "platform/gfx/palette.h"

namespace gfx {

inline constexpr std::size_t pcx_header_size = 128;
inline constexpr uint8_t pcx_manufacturer = 10;
inline constexpr uint8_t pcx_version_without_palette = 3;
// One decoded line, all planes, and one row of pixels, hold at most this many bytes.
inline constexpr int pcx_line_limit = 640;
inline constexpr int pcx_max_planes = 4;

// The fields the decoder uses; the rest of the 128 bytes is not looked at.
struct PcxHeader {
  uint8_t manufacturer = 0;
  uint8_t version = 0;
  uint16_t x_min = 0;
  uint16_t y_min = 0;
  uint16_t x_max = 0;  // inclusive
  uint16_t y_max = 0;  // inclusive
  std::array<uint8_t, 48> palette{};  // 16 times red, green, blue, 8 bits each
  uint8_t planes = 0;
  uint16_t bytes_per_line = 0;  // of one plane
};

PcxHeader parse_pcx_header(std::span<const uint8_t, pcx_header_size> bytes);

struct PcxSize {
  uint16_t width = 0;
  uint16_t height = 0;
};

// The picture's size, or nothing for a header that describes an impossible
// picture: an edge before its opposite, wider than 640 pixels or taller than
// max_height, other than 1 to 4 planes, decoded lines longer than 640 bytes,
// or plane lines too short to hold the width.
std::optional<PcxSize> pcx_picture_size(const PcxHeader& header, int max_height);

// The header's palette in 6-bit register values.
Palette pcx_palette(const PcxHeader& header);

enum class PcxLine { complete, file_ended, run_past_line };

// Fills `line` (planes x bytes per line) from the source. A run may go on
// from one plane into the next, but not past the end of the line.
PcxLine decode_pcx_line(ByteSource& source, std::span<uint8_t> line);

// Sets bit j of each pixel's colour from plane j of the decoded line; the
// most significant bit of a byte is the leftmost pixel. Fills all of `row`.
void pcx_line_to_pixels(std::span<const uint8_t> line, const PcxHeader& header, std::span<uint8_t> row);

}  // namespace gfx
