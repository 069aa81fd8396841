#pragma once
// The 8 x 8 bitmap font of the pixel screens: printable ASCII and the frame,
// arrow, block and radio glyphs the windows draw.

#include <array>
#include <cstdint>

namespace gfx {

inline constexpr int font_width = 8;
inline constexpr int font_height = 8;

// One byte a row, top row first; bit 7 is the leftmost pixel.
using GlyphRows = std::array<uint8_t, font_height>;

bool font8x8_has(char32_t character);
// A character the font lacks is shown as an empty box.
const GlyphRows& font8x8_glyph(char32_t character);

}  // namespace gfx
