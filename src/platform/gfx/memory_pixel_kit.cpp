/*
 * Stands in for a screen by keeping pixels in a vector and recording the calls made to it. A
 * display type has to be selected before graphics mode is granted or a pixel is stored.
 */
#include "platform/gfx/memory_pixel_kit.h"

namespace gfx {

bool MemoryPixelKit::select_display_type(DisplayType type) {
  if (adapter_ == Adapter::neither || refuse_display_type) return false;
  type_ = type;
  // Selecting a type, even the same one again, clears the picture.
  pixels_.assign(static_cast<std::size_t>(screen_width) * static_cast<std::size_t>(screen_height(type)), 0);
  return true;
}

bool MemoryPixelKit::set_mode(DisplayMode mode) {
  if (mode == DisplayMode::graphics && (!type_ || refuse_graphics)) return false;
  mode_ = mode;
  ++mode_changes_;
  return true;
}

void MemoryPixelKit::set_palette(const Palette& six_bit) {
  palette_ = six_bit;
  palettes_set_.push_back(six_bit);
}

void MemoryPixelKit::put_pixel(int x, int y, uint8_t colour) {
  // Counts the calls, including those whose pixel is then ignored.
  ++pixels_put_;
  if (!type_ || x < 0 || y < 0 || x >= screen_width || y >= screen_height(*type_)) return;
  pixels_[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)] = colour;
}

uint8_t MemoryPixelKit::pixel(int x, int y) const {
  if (!type_ || x < 0 || y < 0 || x >= screen_width || y >= screen_height(*type_)) return 0;
  return pixels_[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
}

}  // namespace gfx
