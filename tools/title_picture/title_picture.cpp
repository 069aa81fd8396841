/*
 * Draws the 640 x 480 title picture as colour numbers and supplies the 16 colours they stand for.
 * Apart from the dithered background, the shapes and letters are all built from filled rectangles.
 * Later calls paint over earlier ones, so their order decides what lies in front. A test compares
 * the result with the stored picture file, so a change here means running make_title_picture
 * again.
 */
#include "title_picture.h"

#include <string_view>

#include "platform/gfx/font8x8.h"

namespace {

// Each value is an index into title_palette, so both must keep the same order: amber is 10 and
// takes the eleventh entry.
enum Colour : uint8_t {
  night, navy, deep_blue, blue, steel, sky, pale, white,
  teal, cyan, amber, orange, slate, grey, silver, green,
};

constexpr int width = 640;
constexpr int height = 480;

// Covers x to x + w - 1 and y to y + h - 1; a size of zero or less draws nothing. It does no
// clipping, so callers must stay inside the image.
void fill(gfx::IndexedImage& image, int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) image.set(i, j, colour);
  }
}

// The border lies inside the given rectangle and does not widen it.
void outline(gfx::IndexedImage& image, int x, int y, int w, int h, int thickness, uint8_t colour) {
  fill(image, x, y, w, thickness, colour);
  fill(image, x, y + h - thickness, w, thickness, colour);
  fill(image, x, y, thickness, h, colour);
  fill(image, x + w - thickness, y, thickness, h, colour);
}

// From colour `from` at y0 to `to` at y1, mixed by an ordered 4 x 4 dither.
void gradient(gfx::IndexedImage& image, int y0, int y1, uint8_t from, uint8_t to) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = y0; y < y1; ++y) {
    // Runs from 0 to 15. Half-way, at row 120 of 240, it is 8 and exceeds the thresholds 0 to 7,
    // so 8 pixels of each 16 take `to`. The first rows are pure `from`, and the last still keep
    // one pixel in 16 of it.
    const int level = (y - y0) * 16 / (y1 - y0);
    for (int x = 0; x < width; ++x) image.set(x, y, level > bayer[y % 4][x % 4] ? to : from);
  }
}

int text_width(std::string_view text, int scale) { return static_cast<int>(text.size()) * gfx::font_width * scale; }

// Each font pixel becomes a square of scale x scale; the rows from `shade_from` on are in `shade`.
void text(gfx::IndexedImage& image, int x, int y, std::string_view text, int scale, uint8_t colour,
          int shade_from = gfx::font_height, uint8_t shade = 0) {
  for (const char c : text) {
    // Meant for ASCII: where char is signed, a byte above 127 would turn into a huge code.
    const gfx::GlyphRows& rows = gfx::font8x8_glyph(static_cast<char32_t>(c));
    for (int row = 0; row < gfx::font_height; ++row) {
      for (int bit = 0; bit < gfx::font_width; ++bit) {
        // The shift binds tighter than the &, so bit 0 tests the leftmost pixel. Unset pixels are
        // skipped and the background shows through.
        if ((rows[static_cast<std::size_t>(row)] & 0x80U >> bit) == 0) continue;
        // With the default shade_from no row reaches the limit, and the whole glyph is in
        // `colour`.
        fill(image, x + bit * scale, y + row * scale, scale, scale, row >= shade_from ? shade : colour);
      }
    }
    x += gfx::font_width * scale;
  }
}

void centred_text(gfx::IndexedImage& image, int y, std::string_view line, int scale, uint8_t colour,
                  int shade_from = gfx::font_height, uint8_t shade = 0) {
  text(image, (width - text_width(line, scale)) / 2, y, line, scale, colour, shade_from, shade);
}

// Stations and server work out the length of their leads from this, so moving the bus keeps them
// connected.
constexpr int bus_y = 404;

// A work station: a monitor showing its ID and a bar chart (bars up to 28 high), on a stand, wired to the bus.
void station(gfx::IndexedImage& image, int centre, std::string_view id, const int (&bars)[5]) {
  const int left = centre - 42;
  const int top = 252;
  fill(image, left, top, 84, 60, silver);
  outline(image, left, top, 84, 60, 2, white);
  fill(image, left + 6, top + 6, 72, 46, deep_blue);
  text(image, left + 10, top + 9, id, 1, pale);
  for (int i = 0; i < 5; ++i) {
    // Bars stand on top + 48. The highest, 28, starts at top + 20, just below the ID, whose rows
    // end at top + 16.
    const int bar_height = bars[i];
    fill(image, left + 12 + i * 12, top + 48 - bar_height, 8, bar_height, i % 2 == 0 ? cyan : amber);
  }
  fill(image, centre - 8, top + 60, 16, 10, grey);
  fill(image, centre - 24, top + 70, 48, 6, silver);
  // The stand ends at 252 + 76 = 328, which leaves a lead of 76 down to the bus.
  fill(image, centre - 1, top + 76, 3, bus_y - (top + 76), teal);
}

// The file server that holds the common path: a tower of drive bays.
void server(gfx::IndexedImage& image) {
  const int left = 284;
  const int top = 226;
  fill(image, left, top, 72, 168, slate);
  outline(image, left, top, 72, 168, 2, grey);
  for (int bay = 0; bay < 6; ++bay) {
    const int y = top + 14 + bay * 24;
    fill(image, left + 10, y, 52, 14, night);
    fill(image, left + 14, y + 5, 30, 4, grey);
    fill(image, left + 50, y + 5, 6, 4, bay == 0 ? amber : green);
  }
  fill(image, 319, top + 168, 3, bus_y - (top + 168), teal);
}

void bus(gfx::IndexedImage& image) {
  fill(image, 56, bus_y, 528, 5, teal);
  fill(image, 56, bus_y, 528, 1, cyan);
  // Amber blocks between the leads, which meet the bus at 90, 196, 320, 444 and 550.
  for (const int x : {120, 236, 398, 508}) fill(image, x, bus_y - 2, 12, 9, amber);
  fill(image, 52, bus_y - 4, 8, 13, cyan);
  fill(image, 580, bus_y - 4, 8, 13, cyan);
}

}  // namespace

gfx::Palette title_palette() {
  return {{
      {6, 10, 32},    {14, 26, 68},   {22, 46, 108},  {38, 78, 158},  {68, 118, 198}, {128, 178, 234},
      {200, 224, 250}, {255, 255, 255}, {0, 146, 156},  {64, 220, 222}, {255, 182, 44},  {230, 120, 30},
      {56, 64, 82},   {118, 128, 146}, {188, 196, 212}, {84, 230, 104},
  }};
}

gfx::IndexedImage draw_title_picture() {
  gfx::IndexedImage image(width, height, night);
  gradient(image, 0, 240, night, navy);
  // Starts from the colour the upper half ends in, so no edge shows at row 240.
  gradient(image, 240, height, navy, deep_blue);
  outline(image, 8, 8, width - 16, height - 16, 2, blue);

  constexpr int scale = 7;
  // Drawn first, so that the title, 2 pixels to the left and 5 higher, covers most of it.
  centred_text(image, 56 + 5, "Tessaron", scale, night);  // shadow
  // Glyph rows 4 to 7, the lower half of the letters, are pale.
  text(image, (width - text_width("Tessaron", scale)) / 2 - 2, 56, "Tessaron", scale, white, 4, pale);
  // 448 is the title's width, 8 letters of 8 pixels at scale 7; a new text or scale needs a new
  // number here.
  fill(image, (width - 448) / 2, 130, 448, 3, amber);
  centred_text(image, 148, "LAN Benchmark", 3, cyan);

  bus(image);
  // No bar may exceed the 28 that station has room for.
  const int bars[4][5] = {{12, 22, 17, 27, 20}, {24, 15, 28, 18, 25}, {18, 27, 22, 13, 28}, {27, 20, 14, 25, 16}};
  // The centres mirror each other around the server at 320: 90 with 550, and 196 with 444.
  station(image, 90, "001", bars[0]);
  station(image, 196, "002", bars[1]);
  server(image);
  station(image, 444, "003", bars[2]);
  station(image, 550, "004", bars[3]);

  centred_text(image, 432, "NIC  -  I/O  -  CPU", 2, sky);
  return image;
}
