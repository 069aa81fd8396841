/*
 * Carries out the pixel kit's operations on the window's surface. Mode and palette changes are
 * shown at once, whereas single pixels only change the surface and wait for an update.
 */
#include "platform/sdl/window_pixel_kit.h"

#include <string>

#include "platform/ui/display.h"

namespace sdl {

bool WindowPixelKit::select_display_type(gfx::DisplayType type) {
  screen_height_ = gfx::screen_height(type);
  return true;
}

// Every mode gives the same result, a surface filled with colour 0, so the argument is not looked
// at.
bool WindowPixelKit::set_mode(gfx::DisplayMode) {
  window_.surface().fill(0);
  window_.show();
  return true;
}

void WindowPixelKit::set_palette(const gfx::Palette& six_bit) {
  window_.surface().set_palette(six_bit);
  window_.show();
}

// An EGA screen is the window's top 350 lines.
void WindowPixelKit::put_pixel(int x, int y, uint8_t colour) {
  if (y < screen_height_) window_.surface().put_pixel(x, y, colour);
}

ui::ScreenContent content_of(const VideoWindow& window) {
  ui::ScreenContent content{window.picture(), gfx::to_8_bit(window.surface().palette()), {}};
  // The text has the full number of rows, each a line of spaces with its newline.
  for (int row = 0; row < ui::screen_rows; ++row) content.text += std::string(ui::screen_columns, ' ') + "\n";
  return content;
}

}  // namespace sdl
