#pragma once
// Colours of a 16-colour screen: one red, green, blue triple per colour number.

#include <array>
#include <cstdint>

namespace gfx {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int palette_size = 16;
using Palette = std::array<Rgb, palette_size>;

// The colour registers take 6 bits per channel (0..63); files and PNGs carry 8.
inline constexpr uint8_t to_6_bit(uint8_t channel) { return static_cast<uint8_t>(channel / 4); }
inline constexpr uint8_t to_8_bit(uint8_t channel) { return static_cast<uint8_t>(channel * 255 / 63); }
Palette to_8_bit(const Palette& six_bit);

// The EGA colours in 6-bit register values, in the order of their numbers.
inline constexpr Palette ega_palette = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

}  // namespace gfx
