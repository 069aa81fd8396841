/*
 * Follows a picture from font to file: the 8 x 8 glyphs, the cells that draw_text_grid makes from
 * them, and the PNG that write_png saves. The grid test compares single pixel rows of drawn cells
 * with rows of the font itself, so it holds whatever the glyphs look like. The writer tests decode
 * the saved file with libpng, independently of the writer, and compare it with the indexed image
 * sent through its palette. They also list the directory afterwards, so that a leftover or
 * half-made file shows.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/font8x8.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/text_grid.h"
#include "platform/ui/display.h"
#include "support/temp_dir.h"

namespace {

using gfx::GlyphRows;
using gfx::IndexedImage;
using testing_support::TempDir;

TEST(Font8x8, HoldsPrintableAsciiAndTheGlyphsWindowsDraw) {
  // One set serves both loops, so a window glyph that equals a letter is caught as well as two
  // equal letters. The box for missing characters is looked up in it last.
  std::set<GlyphRows> seen;
  for (char32_t c = U' '; c <= U'~'; ++c) {
    ASSERT_TRUE(gfx::font8x8_has(c)) << static_cast<char>(c);
    const GlyphRows& rows = gfx::font8x8_glyph(c);
    const bool blank = rows == GlyphRows{};
    EXPECT_EQ(blank, c == U' ') << static_cast<char>(c);
    EXPECT_TRUE(seen.insert(rows).second) << static_cast<char>(c) << " looks like another character";
  }
  for (char32_t g : {ui::glyph_horizontal, ui::glyph_vertical, ui::glyph_top_left, ui::glyph_top_right,
                     ui::glyph_bottom_left, ui::glyph_bottom_right, ui::glyph_tee_left, ui::glyph_tee_right,
                     ui::glyph_arrow_up, ui::glyph_arrow_down, ui::glyph_thumb, ui::glyph_track,
                     ui::glyph_radio_on}) {
    EXPECT_TRUE(gfx::font8x8_has(g)) << std::hex << static_cast<uint32_t>(g);
    EXPECT_TRUE(seen.insert(gfx::font8x8_glyph(g)).second) << std::hex << static_cast<uint32_t>(g);
  }
  EXPECT_FALSE(gfx::font8x8_has(U'é'));
  // A character without a glyph is drawn with the one stored at 0x7F, so the lookup has a result
  // for it too.
  EXPECT_EQ(gfx::font8x8_glyph(U'é'), gfx::font8x8_glyph(0x7F));
  EXPECT_FALSE(seen.contains(gfx::font8x8_glyph(0x7F))) << "the missing-character box is a glyph of its own";
}

// The bits of one pixel row of a drawn cell: foreground pixels set.
uint8_t drawn_bits(const IndexedImage& image, int column, int row, int y, uint8_t foreground) {
  uint8_t bits = 0;
  for (int x = 0; x < gfx::cell_width; ++x) {
    if (image.at(column * gfx::cell_width + x, row * gfx::cell_height + y) == foreground) {
      // The shift binds tighter than the or: x = 0 sets 0x80 and x = 7 sets 0x01. The leftmost
      // pixel is the highest bit, as in the font rows these bits are compared with.
      bits = static_cast<uint8_t>(bits | 0x80U >> x);
    }
  }
  return bits;
}

TEST(TextGrid, LettersKeepAMarginAndFramesJoinTheCellsAboveAndBelow) {
  static_assert(25 * gfx::cell_height <= 480, "the whole screen, row 19 with it, fits 480 pixels");
  // At three columns these six cells make two rows: the horizontal line lands under the A, the
  // track under the vertical line and the underlined x under the corner.
  const std::vector<gfx::TextCell> cells = {
      {U'A', 14, 1, false}, {ui::glyph_vertical, 15, 1, false}, {ui::glyph_top_left, 15, 1, false},
      {ui::glyph_horizontal, 15, 1, false}, {ui::glyph_track, 15, 1, false}, {U'x', 14, 1, true},
  };
  // The fill of 9 is no colour of any cell, so a pixel that the grid left undrawn could not pass
  // for foreground or background.
  IndexedImage image(3 * gfx::cell_width, 2 * gfx::cell_height, 9);
  gfx::draw_text_grid(image, cells, 3);

  const auto font_row = [](char32_t c, int row) { return gfx::font8x8_glyph(c)[static_cast<std::size_t>(row)]; };
  // For the track the font row is counted from glyph_top and wraps every 8 lines, into the margins
  // too. The added 8 keeps the dividend from going negative above the glyph, where % would give a
  // negative index.
  const struct {
    const char* what;
    int column, row, y;
    uint8_t foreground, bits;
  } cases[] = {
      {"letter above its glyph", 0, 0, 0, 14, 0},
      {"letter, first font row", 0, 0, gfx::glyph_top, 14, font_row(U'A', 0)},
      {"letter, last font row", 0, 0, gfx::glyph_top + 7, 14, font_row(U'A', 7)},
      {"letter below its glyph", 0, 0, gfx::cell_height - 1, 14, 0},
      {"vertical line at the top edge", 1, 0, 0, 15, font_row(ui::glyph_vertical, 0)},
      {"vertical line at the bottom edge", 1, 0, gfx::cell_height - 1, 15, font_row(ui::glyph_vertical, 7)},
      {"corner: nothing above", 2, 0, 0, 15, 0},
      {"corner: its line goes on down", 2, 0, gfx::cell_height - 1, 15, font_row(ui::glyph_top_left, 7)},
      {"horizontal line: nothing above", 0, 1, 0, 15, 0},
      {"track: the pattern goes on", 1, 1, 0, 15, font_row(ui::glyph_track, (0 - gfx::glyph_top + 8) % 8)},
      {"track: in the bottom margin", 1, 1, gfx::cell_height - 1, 15,
       font_row(ui::glyph_track, (gfx::cell_height - 1 - gfx::glyph_top) % 8)},
      {"underline below the glyph", 2, 1, gfx::underline_row, 14, 0xFF},
      {"underlined cell, glyph row", 2, 1, gfx::glyph_top + 2, 14, font_row(U'x', 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn_bits(image, c.column, c.row, c.y, c.foreground), c.bits) << c.what;
  EXPECT_EQ(image.at(0, 0), 1) << "background";
  // Without ink in this row the top-edge case above would also pass on a cell with no line drawn.
  EXPECT_NE(font_row(ui::glyph_vertical, 0), 0);
}

// The file read back by libpng as RGB, and whether it holds a 16-entry palette.
struct ReadBack {
  bool ok = false;
  int width = 0, height = 0;
  bool palette_of_16 = false;
  std::vector<png_byte> rgb;
};

// Uses libpng's simplified reader, which needs a zeroed png_image with its version set. A failure
// at either step returns with ok still false.
ReadBack read_png(const std::string& path) {
  ReadBack back;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return back;
  // Must come before the format is overwritten: until then it describes the file, afterwards the
  // output asked for.
  back.palette_of_16 = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0 && image.colormap_entries == 16;
  image.format = PNG_FORMAT_RGB;
  back.width = static_cast<int>(image.width);
  back.height = static_cast<int>(image.height);
  // The size follows from the format just set: three bytes a pixel, so 640 x 480 needs 921600.
  back.rgb.resize(PNG_IMAGE_SIZE(image));
  back.ok = png_image_finish_read(&image, nullptr, back.rgb.data(), 0, nullptr) != 0;
  return back;
}

TEST(PngWriter, AScreenOfCellsDecodesBackToItsSizeAndPixels) {
  gfx::Palette palette;
  // The sixteen entries all differ, red rising from 0 to 255 and green falling from 255 to 60, so
  // a mixed-up index changes the decoded colour.
  for (int i = 0; i < 16; ++i) palette[i] = {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 13), 77};
  std::vector<gfx::TextCell> cells(80 * 25);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Runs through the 95 printable characters and the colour pairs: cell 85 is a 'u' in colour 5
    // on colour 1.
    cells[i] = {static_cast<char32_t>(U' ' + i % 95), static_cast<uint8_t>(i % 16), static_cast<uint8_t>(i / 80 % 16)};
  }
  IndexedImage screen(640, 480, 3);
  gfx::draw_text_grid(screen, cells, 80);
  TempDir dir;
  // An older file under the same name has to be replaced, and the listing at the end shows that
  // nothing else stays beside it.
  dir.write("screen.png", "old");

  ASSERT_TRUE(gfx::write_png(dir.file("screen.png"), screen, palette));

  const ReadBack back = read_png(dir.file("screen.png"));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_TRUE(back.palette_of_16);
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const gfx::Rgb& want = palette[screen.at(x, y)];
      const png_byte* got = &back.rgb[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3];
      wrong += got[0] != want.red || got[1] != want.green || got[2] != want.blue;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"screen.png"});
}

TEST(PngWriter, OddWidthsAndFailuresLeaveNothingHalfWritten) {
  TempDir dir;
  IndexedImage odd(3, 2);
  // Three pixels at four bits each would end a row in mid-byte, which a width of 640 never does.
  odd.set(0, 0, 15), odd.set(1, 0, 1), odd.set(2, 0, 14), odd.set(2, 1, 7);
  ASSERT_TRUE(gfx::write_png(dir.file("odd.png"), odd, gfx::to_8_bit(gfx::ega_palette)));
  const ReadBack back = read_png(dir.file("odd.png"));
  ASSERT_TRUE(back.ok);
  const gfx::Palette eight = gfx::to_8_bit(gfx::ega_palette);
  // Pixels are stored row by row, so i = 5 is the pixel at (2, 1), set to 7. Each takes three
  // bytes in rgb, and i * 3 is its red.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(back.rgb[i * 3], eight[odd.pixels[i]].red) << i;

  EXPECT_FALSE(gfx::write_png(dir.file("empty.png"), IndexedImage(0, 480), gfx::ega_palette));
  EXPECT_FALSE(gfx::write_png(dir.file("no/such/dir.png"), odd, gfx::ega_palette));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"odd.png"});
}

}  // namespace
