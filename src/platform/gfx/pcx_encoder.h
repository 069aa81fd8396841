#pragma once
// Writes a picture of colour numbers 0..15 as a 16-colour PCX file: version 5
// with its palette, 4 planes of one bit per pixel, run-length encoded lines.

#include <cstdint>
#include <vector>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/palette.h"

namespace gfx {

// The whole file; the image is at most 640 pixels wide. The palette has 8-bit channels.
std::vector<uint8_t> encode_pcx(const IndexedImage& image, const Palette& eight_bit);

}  // namespace gfx
