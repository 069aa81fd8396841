/*
 * Scales a palette's 6-bit channels to 8 bits, so 42 becomes 42 * 255 / 63 = 170.
 */
#include "platform/gfx/palette.h"

namespace gfx {

Palette to_8_bit(const Palette& six_bit) {
  Palette eight_bit;
  for (int i = 0; i < palette_size; ++i) {
    const Rgb& c = six_bit[i];
    eight_bit[i] = {to_8_bit(c.red), to_8_bit(c.green), to_8_bit(c.blue)};
  }
  return eight_bit;
}

}  // namespace gfx
