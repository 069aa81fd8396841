#pragma once
// The pixel kit on the pixel window: a VGA screen of 640 x 480 in 16 colours.
// Text mode is the window cleared, waiting for the screen to be built.

#include "platform/gfx/pixel_kit.h"
#include "platform/sdl/video_window.h"
#include "platform/ui/screen_shot.h"

namespace sdl {

class WindowPixelKit final : public gfx::PixelKit {
 public:
  explicit WindowPixelKit(VideoWindow& window) : window_(window) {}

  gfx::Adapter query_adapter() override { return gfx::Adapter::vga; }
  bool select_display_type(gfx::DisplayType type) override;
  bool set_mode(gfx::DisplayMode mode) override;
  gfx::Palette read_palette() override { return window_.surface().palette(); }
  void set_palette(const gfx::Palette& six_bit) override;
  void put_pixel(int x, int y, uint8_t colour) override;
  void update() override { window_.show(); }

 private:
  VideoWindow& window_;
  int screen_height_ = gfx::PixelSurface::height;
};

// The window as a screen shot holds it: its pixels and palette, blank cells.
ui::ScreenContent content_of(const VideoWindow& window);

}  // namespace sdl
