#pragma once
// The product picture shown centred for a few seconds at start-up, before
// anything else is drawn; a picture that cannot be shown is skipped.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gfx/pcx_decoder.h"
#include "platform/gfx/pixel_kit.h"

inline constexpr int splash_shown = 0;
inline constexpr int splash_cannot_open = -2;   // screen unchanged
inline constexpr int splash_short_header = -3;  // screen unchanged
inline constexpr int splash_refused = -4;       // not a picture this screen can show; screen unchanged
inline constexpr int splash_broken = -5;        // the picture data ends or breaks; text mode and palette restored
inline constexpr int splash_no_display = -10;   // no EGA or VGA, or the kit refused; screen unchanged

struct SplashPicture {
  // 0 seconds shows the picture until Esc; more than 65 is 65,535 ms.
  SplashPicture(int seconds, gfx::PixelKit& pixel_kit);

  gfx::PixelKit& kit;
  uint16_t display_time_ms;
  int16_t display_kind = 0;  // 1 EGA, 2 VGA
  gfx::PcxHeader header;
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<uint8_t, gfx::pcx_line_limit> line_buffer{};
  std::array<uint8_t, gfx::pcx_line_limit> pixel_row{};
};

int show_splash_picture(SplashPicture& picture, std::string_view file_name);
