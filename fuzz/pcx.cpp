// The PCX decoder as the splash picture drives it: header, size, then each
// line decoded and spread into pixels.

#include <array>
#include <cstdint>
#include <span>

#include "platform/gfx/byte_source.h"
#include "platform/gfx/pcx_decoder.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  gfx::SpanByteSource source(std::span(data, size));
  std::array<uint8_t, gfx::pcx_header_size> raw{};
  // Input shorter than a header is dropped, so the parser always gets a full one.
  if (gfx::read_bytes(source, raw) != raw.size()) return 0;
  const gfx::PcxHeader header = gfx::parse_pcx_header(raw);
  const auto picture = gfx::pcx_picture_size(header, 480);
  if (!picture) return 0;
  fuzzing::check(picture->width <= gfx::pcx_line_limit && picture->height <= 480, "a picture fits the screen");
  // Widened before multiplying; 4 planes of 80 bytes make a line of 320.
  const std::size_t line_bytes = std::size_t{header.planes} * header.bytes_per_line;
  // Must hold before the spans below are cut, because first() with a count beyond the array is
  // undefined.
  fuzzing::check(line_bytes <= gfx::pcx_line_limit, "a decoded line fits its buffer");
  // The result is ignored: the call only runs the palette code on arbitrary header bytes.
  gfx::pcx_palette(header);
  std::array<uint8_t, gfx::pcx_line_limit> line_buffer{};
  std::array<uint8_t, gfx::pcx_line_limit> pixel_row{};
  const auto line = std::span(line_buffer).first(line_bytes);
  const auto row = std::span(pixel_row).first(picture->width);
  for (int y = 0; y < picture->height; ++y) {
    // Data that ends or breaks off within a line is an ordinary end of the run, not a broken
    // property.
    if (gfx::decode_pcx_line(source, line) != gfx::PcxLine::complete) return 0;
    gfx::pcx_line_to_pixels(line, header, row);
    for (const uint8_t colour : row) fuzzing::check(colour < 16, "every pixel is one of 16 colours");
  }
  return 0;
}
