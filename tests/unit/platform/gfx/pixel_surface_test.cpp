/*
 * Draws into a default surface and reads it back, at the edges of 640 x 480 and around the end of
 * its 16-entry palette.
 */
#include "platform/gfx/pixel_surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelSurface, KeepsFourBitIndicesInsideTheScreenOnly) {
  gfx::PixelSurface surface;
  surface.put_pixel(0, 0, 7);
  // Only the low four bits are kept: 0x1f reads back as 0x0f.
  surface.put_pixel(639, 479, 0x1f);
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{640, 0}, std::pair{0, 480}}) surface.put_pixel(x, y, 3);
  EXPECT_EQ(surface.pixel(0, 0), 7);
  EXPECT_EQ(surface.pixel(639, 479), 0x0f);
  EXPECT_EQ(surface.pixel(640, 0), 0);
  surface.fill(1);
  EXPECT_EQ(surface.pixel(320, 240), 1);
}

TEST(PixelSurface, PaletteStartsAsEgaAndTakesEntriesThatFit) {
  gfx::PixelSurface surface;
  EXPECT_EQ(surface.palette()[1], (gfx::Rgb{0, 0, 42}));
  EXPECT_EQ(surface.palette()[14], (gfx::Rgb{63, 63, 21}));
  const std::vector<gfx::Rgb> entries = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // Entries go to 14 and 15; the third would be index 16 and is dropped.
  surface.set_palette_entries(14, entries);
  EXPECT_EQ(surface.palette()[14], (gfx::Rgb{1, 2, 3}));
  EXPECT_EQ(surface.palette()[15], (gfx::Rgb{4, 5, 6}));
  surface.set_palette(gfx::ega_palette);
  EXPECT_EQ(surface.palette(), gfx::ega_palette);
}

}  // namespace
