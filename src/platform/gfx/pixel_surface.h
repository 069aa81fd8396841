#pragma once
// The pixel picture of the 640 x 480 screen in colour indices, with the
// 16-entry palette they stand for. The splash picture draws into it before
// any window exists; a pixel display shows it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int palette_size = 16;

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using Palette = std::array<Rgb, palette_size>;

// The standard 16-colour EGA palette, in the order of ui::Ega.
const Palette& ega_palette();

class PixelSurface {
 public:
  PixelSurface();

  int width() const { return screen_width; }
  int height() const { return screen_height; }
  // Pixels outside the screen are ignored; the index keeps its low 4 bits.
  void put_pixel(int x, int y, uint8_t index);
  // 0 outside the screen.
  uint8_t pixel(int x, int y) const;
  void fill(uint8_t index);

  const Palette& palette() const { return palette_; }
  void set_palette(const Palette& palette) { palette_ = palette; }
  // Entries from `first` on, as many as given (and as fit).
  void set_palette_entries(int first, std::span<const Rgb> entries);

 private:
  std::vector<uint8_t> pixels_;
  Palette palette_;
};

}  // namespace gfx
