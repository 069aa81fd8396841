#pragma once
// The pixel picture of the 640 x 480 screen in colour numbers, with the
// 16-entry palette they stand for. The splash picture draws into it before
// any window exists; a pixel display shows it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/palette.h"

namespace gfx {

class PixelSurface {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;

  PixelSurface();

  // Pixels outside the screen are ignored; the colour keeps its low 4 bits.
  void put_pixel(int x, int y, uint8_t colour);
  // 0 outside the screen.
  uint8_t pixel(int x, int y) const;
  void fill(uint8_t colour);

  // 6-bit channels, as the colour registers hold them; the EGA colours at first.
  const Palette& palette() const { return palette_; }
  void set_palette(const Palette& palette) { palette_ = palette; }
  // Entries from `first` on, as many as given and as fit.
  void set_palette_entries(int first, std::span<const Rgb> entries);

 private:
  std::vector<uint8_t> pixels_;
  Palette palette_;
};

}  // namespace gfx
