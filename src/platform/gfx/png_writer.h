#pragma once
// Saves a picture of colour numbers 0..15 as a PNG with a 16-colour palette.

#include <string_view>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/palette.h"

namespace gfx {

// The path is a DOS path, as every file of the program; one without a drive
// letter is a host path. Written under a temporary name in the same directory and renamed over the
// target when whole: a reader meets the old file or the new one. False when
// the picture is empty or any step fails; nothing is then left behind.
// The palette has 8-bit channels.
bool write_png(std::string_view path, const IndexedImage& image, const Palette& eight_bit);

}  // namespace gfx
