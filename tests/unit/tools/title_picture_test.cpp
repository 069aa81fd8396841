/*
 * Checks the PCX encoder by decoding what it wrote, and checks that the stored title picture is
 * still what draw_title_picture draws. The second test loads the file through the splash code onto
 * a screen kept in memory and compares pixels and palette, so it fails when the drawing changes
 * and the file is not written again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/gfx/memory_pixel_kit.h"
#include "platform/gfx/pcx_decoder.h"
#include "platform/gfx/pcx_encoder.h"
#include "screen/splash_picture.h"
#include "support/fake_time.h"
#include "title_picture/title_picture.h"

namespace {

using gfx::IndexedImage;

// Decodes a whole file with the splash's own decoder.
IndexedImage decoded(const std::vector<uint8_t>& file) {
  gfx::SpanByteSource source(file);
  std::array<uint8_t, gfx::pcx_header_size> raw{};
  // Here and below, a failure returns an empty image, which equals none of the test pictures, so
  // the caller's comparison reports it.
  if (gfx::read_bytes(source, raw) != raw.size()) return {};
  const gfx::PcxHeader header = gfx::parse_pcx_header(raw);
  const auto size = gfx::pcx_picture_size(header, 480);
  if (header.manufacturer != gfx::pcx_manufacturer || !size) return {};
  IndexedImage image(size->width, size->height);
  // One scan line with its planes one after another: four planes of 80 bytes, for example, make
  // 320.
  std::vector<uint8_t> line(static_cast<std::size_t>(header.planes * header.bytes_per_line));
  std::vector<uint8_t> row(size->width);
  for (int y = 0; y < image.height; ++y) {
    if (gfx::decode_pcx_line(source, line) != gfx::PcxLine::complete) return {};
    gfx::pcx_line_to_pixels(line, header, row);
    for (int x = 0; x < image.width; ++x) image.set(x, y, row[static_cast<std::size_t>(x)]);
  }
  return image;
}

TEST(PcxEncoder, EveryWidthDecodesBackToTheSamePixels) {
  // A fixed seed, so a failure comes back with the same pixels.
  std::mt19937 random(7);
  // Widths on both sides of a byte boundary: 7 and 8 pixels fit one byte per plane, 9 need two,
  // and 17 need three, padded to four.
  for (const int width : {1, 7, 8, 9, 17, 320, 639, 640}) {
    SCOPED_TRACE(width);
    IndexedImage image(width, 6);
    for (int x = 0; x < width; ++x) {
      image.set(x, 0, static_cast<uint8_t>(random() % 16));  // few runs, many bytes of 0xC0 and up
      image.set(x, 1, 15);                                    // one run through every plane
      image.set(x, 2, static_cast<uint8_t>(x / 40 % 16));     // runs of every length
      // 12 and 3 have opposite bits, so each plane alternates from pixel to pixel.
      image.set(x, 3, static_cast<uint8_t>(x % 2 == 0 ? 12 : 3));
    }
    const std::vector<uint8_t> file = gfx::encode_pcx(image, gfx::to_8_bit(gfx::ega_palette));
    EXPECT_EQ(decoded(file), image);
    EXPECT_EQ(file[1], 5);
    // Offsets 66 and 67 of a PCX header hold the bytes per line, low byte first.
    EXPECT_EQ((file[66] | file[67] << 8) % 2, 0) << "even bytes per line";
  }
}

TEST(TitlePicture, TheCommittedFileIsWhatTheToolDrawsAndTheSplashShowsItWhole) {
  const std::string path = TESSARON_ASSETS_DIR "/QX_TS210.PCX";
  testing_support::FakeClock clock;
  gfx::MemoryPixelKit kit(gfx::Adapter::vga);
  SplashPicture picture(5, kit);

  ASSERT_EQ(show_splash_picture(picture, path), splash_shown) << path;

  const IndexedImage drawn = draw_title_picture();
  ASSERT_EQ(drawn.width, 640);
  ASSERT_EQ(drawn.height, 480);
  // Counted rather than checked one by one, as a changed drawing could otherwise give up to
  // 307,200 messages.
  int differ = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) differ += kit.pixel(x, y) != drawn.at(x, y);
  }
  EXPECT_EQ(differ, 0) << "run make_title_picture " << path;
  const gfx::Palette palette = title_palette();
  for (int i = 0; i < gfx::palette_size; ++i) {
    const gfx::Rgb& c = palette[i];
    // VGA colour registers hold six bits a channel, so the 8-bit palette is reduced before
    // comparing.
    const gfx::Rgb six_bit{gfx::to_6_bit(c.red), gfx::to_6_bit(c.green), gfx::to_6_bit(c.blue)};
    EXPECT_EQ(kit.palettes_set().front()[i], six_bit) << i;
  }
}

}  // namespace
