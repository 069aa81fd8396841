#pragma once
// The graphics kit the splash picture draws through: which adapter there is,
// the display type and mode, the palette and single pixels. The pixel window
// implements it; where there is none, the adapter query answers neither.

#include <cstdint>

#include "platform/gfx/palette.h"

namespace gfx {

enum class Adapter { neither, ega, vga };
// The two 16-colour types: 640 x 350 (EGA) and 640 x 480 (VGA).
enum class DisplayType { ega_640x350, vga_640x480 };
enum class DisplayMode { text, graphics };

inline constexpr int screen_width = 640;
int screen_height(DisplayType type);

class PixelKit {
 public:
  virtual ~PixelKit() = default;
  virtual Adapter query_adapter() = 0;
  // False when the kit refuses.
  virtual bool select_display_type(DisplayType type) = 0;
  virtual bool set_mode(DisplayMode mode) = 0;
  // 6-bit channels, as the colour registers hold them.
  virtual Palette read_palette() = 0;
  virtual void set_palette(const Palette& six_bit) = 0;
  // Pixels outside the screen are ignored; colour is 0..15.
  virtual void put_pixel(int x, int y, uint8_t colour) = 0;
  // What was drawn is on the screen: a kit that holds pixels back shows them now.
  virtual void update() {}
};

}  // namespace gfx
