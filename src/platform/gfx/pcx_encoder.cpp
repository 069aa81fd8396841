/*
 * Builds the whole file in one growing vector: first the header, then each row split into four bit
 * planes and run-length encoded. The line buffer holds the planes one after another, the layout
 * that pcx_line_to_pixels reads back.
 */
#include "platform/gfx/pcx_encoder.h"

#include <algorithm>

#include "platform/gfx/pcx_decoder.h"

namespace gfx {
namespace {

// The count has six bits, so 63 is the largest.
constexpr std::size_t longest_run = 63;

void put_word(std::vector<uint8_t>& out, std::size_t offset, int value) {
  out[offset] = static_cast<uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

std::vector<uint8_t> header_of(const IndexedImage& image, const Palette& eight_bit, int bytes_per_line) {
  // Bytes not set below stay zero, among them the left and top edges; the right and bottom edges
  // are therefore width - 1 and height - 1.
  std::vector<uint8_t> header(pcx_header_size, 0);
  header[0] = pcx_manufacturer;
  header[1] = 5;  // has a palette
  header[2] = 1;  // run-length encoded
  header[3] = 1;  // bits per pixel in a plane
  put_word(header, 8, image.width - 1);
  put_word(header, 10, image.height - 1);
  put_word(header, 12, image.width);
  put_word(header, 14, image.height);
  for (int i = 0; i < palette_size; ++i) {
    header[16 + 3 * static_cast<std::size_t>(i)] = eight_bit[i].red;
    header[17 + 3 * static_cast<std::size_t>(i)] = eight_bit[i].green;
    header[18 + 3 * static_cast<std::size_t>(i)] = eight_bit[i].blue;
  }
  header[65] = pcx_max_planes;
  put_word(header, 66, bytes_per_line);
  put_word(header, 68, 1);  // colour palette
  return header;
}

// One stream for the whole line, so a run may go on into the next plane.
void encode_line(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
  for (std::size_t i = 0; i < line.size();) {
    const uint8_t value = line[i];
    std::size_t run = 1;
    while (i + run < line.size() && run < longest_run && line[i + run] == value) ++run;
    // A single byte with both top bits set also needs a count, or a reader would take it for a run
    // marker: 0xC5 is written as 0xC1, 0xC5.
    if (run > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const IndexedImage& image, const Palette& eight_bit) {
  // Width 17 needs 3 bytes and gets 4; width 640 needs 80 and keeps 80.
  const int bytes_per_line = ((image.width + 7) / 8 + 1) / 2 * 2;  // even, as readers expect
  std::vector<uint8_t> out = header_of(image, eight_bit, bytes_per_line);
  const std::size_t plane_bytes = static_cast<std::size_t>(bytes_per_line);
  std::vector<uint8_t> line(pcx_max_planes * plane_bytes);
  for (int y = 0; y < image.height; ++y) {
    // The buffer is reused and bits are only ever added to it, so the previous row must be
    // cleared.
    std::fill(line.begin(), line.end(), uint8_t{0});
    for (int x = 0; x < image.width; ++x) {
      const uint8_t colour = image.at(x, y);
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      for (std::size_t plane = 0; plane < pcx_max_planes; ++plane) {
        if ((colour >> plane & 1) != 0) line[plane * plane_bytes + static_cast<std::size_t>(x / 8)] |= bit;
      }
    }
    // Encoding row by row ends each run with its line; decode_pcx_line reports a run that goes
    // past it.
    encode_line(line, out);
  }
  return out;
}

}  // namespace gfx
