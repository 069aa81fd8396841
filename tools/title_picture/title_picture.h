#pragma once
// The program's title picture, shown at start-up: drawn here with the font
// and a few shapes, in a palette of its own.

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/palette.h"

// 8-bit channels, as the picture file carries them.
gfx::Palette title_palette();
// 640 x 480 colour numbers.
gfx::IndexedImage draw_title_picture();
