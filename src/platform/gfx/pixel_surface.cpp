/*
 * Holds a fixed 640 x 480 picture and its palette independently: changing the palette leaves the
 * stored colour numbers as they are.
 */
#include "platform/gfx/pixel_surface.h"

namespace gfx {

PixelSurface::PixelSurface() : pixels_(static_cast<std::size_t>(width * height), 0), palette_(ega_palette) {}

void PixelSurface::put_pixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels_[static_cast<std::size_t>(y * width + x)] = static_cast<uint8_t>(colour & 0x0f);
}

uint8_t PixelSurface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels_[static_cast<std::size_t>(y * width + x)];
}

void PixelSurface::fill(uint8_t colour) { pixels_.assign(pixels_.size(), static_cast<uint8_t>(colour & 0x0f)); }

void PixelSurface::set_palette_entries(int first, std::span<const Rgb> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto at = static_cast<std::size_t>(first) + i;
    // With first at 14, four entries set only 14 and 15. A negative first stops before anything is
    // written.
    if (first < 0 || at >= palette_.size()) break;
    palette_[at] = entries[i];
  }
}

}  // namespace gfx
