/*
 * Decodes a PCX picture in steps that the caller drives: parse the header, check its size, then
 * for each scan line expand the runs and merge the planes into colour numbers. Parsing itself
 * rejects nothing; pcx_picture_size applies the limits that bound the line and row buffers.
 */
#include "platform/gfx/pcx_decoder.h"

#include <algorithm>

namespace gfx {
namespace {

uint16_t word_at(std::span<const uint8_t, pcx_header_size> bytes, std::size_t offset) {
  // Low byte first: 0x7F, 0x02 gives 0x027F = 639.
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Both top bits set mark a run; the other six hold its count.
constexpr uint8_t run_marker = 0xC0;

}  // namespace

PcxHeader parse_pcx_header(std::span<const uint8_t, pcx_header_size> bytes) {
  PcxHeader header;
  header.manufacturer = bytes[0];
  header.version = bytes[1];
  header.x_min = word_at(bytes, 4);
  header.y_min = word_at(bytes, 6);
  header.x_max = word_at(bytes, 8);
  header.y_max = word_at(bytes, 10);
  std::copy_n(bytes.begin() + 16, header.palette.size(), header.palette.begin());
  header.planes = bytes[65];
  header.bytes_per_line = word_at(bytes, 66);
  return header;
}

std::optional<PcxSize> pcx_picture_size(const PcxHeader& header, int max_height) {
  if (header.x_max < header.x_min || header.y_max < header.y_min) return std::nullopt;
  // The edges are inclusive, so 0 to 639 is 640 pixels. The sum is done in int, where 65535 - 0 +
  // 1 does not wrap.
  const int width = header.x_max - header.x_min + 1;
  const int height = header.y_max - header.y_min + 1;
  const int line_bytes = header.planes * header.bytes_per_line;
  if (width > pcx_line_limit || height > max_height) return std::nullopt;
  if (header.planes < 1 || header.planes > pcx_max_planes || line_bytes > pcx_line_limit) return std::nullopt;
  if (header.bytes_per_line * 8 < width) return std::nullopt;
  return PcxSize{static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
}

Palette pcx_palette(const PcxHeader& header) {
  Palette palette;
  for (int i = 0; i < palette_size; ++i) {
    const auto* rgb = &header.palette[static_cast<std::size_t>(i) * 3];
    palette[i] = {to_6_bit(rgb[0]), to_6_bit(rgb[1]), to_6_bit(rgb[2])};
  }
  return palette;
}

PcxLine decode_pcx_line(ByteSource& source, std::span<uint8_t> line) {
  std::size_t filled = 0;
  while (filled < line.size()) {
    const std::optional<uint8_t> c = source.next();
    if (!c) return PcxLine::file_ended;
    if ((*c & run_marker) != run_marker) {
      line[filled++] = *c;
      continue;
    }
    // 0xC5 followed by 0x07 stands for five bytes of 7. A count of zero uses up its value byte and
    // writes nothing.
    const std::size_t count = *c & 0x3F;
    const std::optional<uint8_t> value = source.next();
    if (!value) return PcxLine::file_ended;
    // Tested before the fill, which would otherwise write beyond the buffer. The subtraction
    // cannot wrap, as filled is below the size here.
    if (count > line.size() - filled) return PcxLine::run_past_line;
    std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), count, *value);
    filled += count;
  }
  return PcxLine::complete;
}

void pcx_line_to_pixels(std::span<const uint8_t> line, const PcxHeader& header, std::span<uint8_t> row) {
  // The planes are merged by OR, so the row has to start at zero.
  std::fill(row.begin(), row.end(), uint8_t{0});
  const std::size_t bytes_per_line = header.bytes_per_line;
  for (std::size_t plane = 0; plane < header.planes; ++plane) {
    for (std::size_t k = 0; k < bytes_per_line; ++k) {
      const std::size_t at = plane * bytes_per_line + k;
      if (at >= line.size()) return;
      const uint8_t b = line[at];
      for (std::size_t bit = 0; bit < 8; ++bit) {
        const std::size_t x = 8 * k + bit;
        // A pixel set in planes 0 and 2 becomes 1 | 4 = 5. Padding bits beyond the row's width are
        // skipped.
        if (x < row.size() && (b & (0x80 >> bit)) != 0) row[x] = static_cast<uint8_t>(row[x] | 1U << plane);
      }
    }
  }
}

}  // namespace gfx
