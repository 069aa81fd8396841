/*
 * Writes PCX files into a temporary directory, shows them on a pixel kit held in memory, and
 * checks the result code, the pixels, the palettes set, the display mode and the time spent on a
 * fake clock. Good pictures are encoded first and then damaged at chosen header bytes or cut
 * short, so each refusal has one known cause. Refused files must leave the kit untouched, while
 * broken picture data is found during drawing and must end in text mode with the old palette. The
 * last tests check the display time and the decoding of single lines on their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/memory_pixel_kit.h"
#include "platform/gfx/pcx_decoder.h"
#include "platform/gfx/pcx_encoder.h"
#include "screen/splash_picture.h"
#include "support/fake_time.h"
#include "support/temp_dir.h"

namespace {

using gfx::Adapter;
using gfx::IndexedImage;
using gfx::MemoryPixelKit;
using testing_support::FakeClock;
using testing_support::TempDir;

// A palette unlike the EGA one, so a test sees which is in force.
const gfx::Palette picture_palette = [] {
  gfx::Palette p;
  for (int i = 0; i < gfx::palette_size; ++i) {
    // Entry 1 gives v = 19 and so {19, 236, 9}; entry 15 gives 243, still within a byte.
    const auto v = static_cast<uint8_t>(i * 16 + 3);
    p[i] = {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)};
  }
  return p;
}();

// The colour changes every 3 columns and shifts by 7 on each row, so a picture drawn in the wrong
// place gives wrong pixels. Pixel (4, 2) is 4 / 3 + 14 = 15; the modulo keeps each value within 16
// colours.
IndexedImage patterned(int width, int height) {
  IndexedImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.set(x, y, static_cast<uint8_t>((x / 3 + y * 7) % 16));
  }
  return image;
}

std::vector<uint8_t> pcx_of(const IndexedImage& image) { return gfx::encode_pcx(image, picture_palette); }

// Header words are stored low byte first: 640, or 0x0280, becomes 0x80, 0x02.
void put_word(std::vector<uint8_t>& file, std::size_t offset, int value) {
  file[offset] = static_cast<uint8_t>(value & 0xFF);
  file[offset + 1] = static_cast<uint8_t>(value >> 8);
}

class Splash : public ::testing::Test {
 protected:
  // The file shown on a kit of its own, or on the fixture's.
  int show(const std::vector<uint8_t>& bytes, MemoryPixelKit& on) {
    // Built from iterators, since picture data holds zero bytes that would end a C string.
    dir.write("QX_TS210.PCX", std::string(bytes.begin(), bytes.end()));
    SplashPicture on_kit(5, on);
    return show_splash_picture(on_kit, dir.file("QX_TS210.PCX"));
  }
  int show(const std::vector<uint8_t>& bytes) { return show(bytes, kit); }
  // Holds only for the fixture's own kit and as long as the clock has not moved since the test
  // began.
  void expect_screen_untouched() const {
    EXPECT_EQ(kit.mode_changes(), 0);
    EXPECT_TRUE(kit.palettes_set().empty());
    EXPECT_EQ(kit.pixels_put(), 0);
    EXPECT_EQ(clock.now_ms(), start_ms);
  }

  TempDir dir;
  FakeClock clock;
  // Must stay below clock: members are initialised in the order they are declared. For the same
  // reason picture comes after kit.
  const int64_t start_ms = clock.now_ms();
  MemoryPixelKit kit{Adapter::vga};
  SplashPicture picture{5, kit};
};

TEST_F(Splash, IsCentredForFiveSecondsInItsPaletteThenTextModeAndTheOldPaletteReturn) {
  // x and y are half of what the picture leaves free: (640 - 320) / 2 = 160 and (480 - 200) / 2 =
  // 140. For 13 x 7 they are 627 / 2 = 313 and 473 / 2 = 236.
  const struct {
    Adapter adapter;
    int width, height;
    int x, y;
    gfx::DisplayType type;
  } cases[] = {
      {Adapter::vga, 640, 480, 0, 0, gfx::DisplayType::vga_640x480},
      {Adapter::vga, 320, 200, 160, 140, gfx::DisplayType::vga_640x480},
      {Adapter::vga, 13, 7, 313, 236, gfx::DisplayType::vga_640x480},  // odd sizes drop the half pixel
      {Adapter::ega, 640, 350, 0, 0, gfx::DisplayType::ega_640x350},
      {Adapter::ega, 320, 200, 160, 75, gfx::DisplayType::ega_640x350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // A new kit for each case, so that its counts of pixels and palettes start from nothing.
    MemoryPixelKit case_kit(c.adapter);
    const IndexedImage image = patterned(c.width, c.height);
    const int64_t before = clock.now_ms();

    ASSERT_EQ(show(pcx_of(image), case_kit), splash_shown);

    EXPECT_EQ(case_kit.display_type(), c.type);
    EXPECT_EQ(case_kit.pixels_put(), c.width * c.height);
    // Mismatches are counted and checked once; a failed check for each of up to 307200 pixels
    // would bury the report.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) wrong += case_kit.pixel(x + c.x, y + c.y) != image.at(x, y);
    }
    EXPECT_EQ(wrong, 0);
    // The pixel just left of the picture stays background. For a picture at column 0 this asks for
    // column -1, where the kit must answer 0 as well.
    EXPECT_EQ(case_kit.pixel(c.x - 1, c.y), 0);
    EXPECT_EQ(clock.now_ms() - before, 5000);
    EXPECT_EQ(case_kit.mode(), gfx::DisplayMode::text);
    // The picture's palette comes first, the saved one second.
    ASSERT_EQ(case_kit.palettes_set().size(), 2U);
    const gfx::Palette six_bit = case_kit.palettes_set()[0];
    EXPECT_EQ(six_bit[1], (gfx::Rgb{19 / 4, 236 / 4, 9 / 4}));  // 8-bit channels divided by 4
    EXPECT_EQ(case_kit.palette(), gfx::ega_palette);
  }
}

TEST_F(Splash, VersionThreeIsDrawnInTheColoursInForce) {
  std::vector<uint8_t> file = pcx_of(patterned(320, 200));
  // Byte 1 of the header is the version.
  file[1] = 3;
  ASSERT_EQ(show(file), splash_shown);
  EXPECT_EQ(kit.pixels_put(), 320 * 200);
  ASSERT_EQ(kit.palettes_set().size(), 1U);  // only the return of the saved one
  EXPECT_EQ(kit.palette(), gfx::ega_palette);
}

TEST_F(Splash, NothingIsDrawnForAMissingShortOrForeignFile) {
  EXPECT_EQ(show_splash_picture(picture, dir.file("absent.pcx")), splash_cannot_open);
  // Opening a FIFO for reading normally blocks until a writer opens it, so an ordinary open would
  // hang the test here.
  ASSERT_EQ(::mkfifo(dir.file("fifo.pcx").c_str(), 0600), 0);
  EXPECT_EQ(show_splash_picture(picture, dir.file("fifo.pcx")), splash_cannot_open) << "and does not wait for a writer";
  EXPECT_EQ(show_splash_picture(picture, dir.path()), splash_cannot_open);
  expect_screen_untouched();

  std::vector<uint8_t> file = pcx_of(patterned(16, 4));
  // The header takes 128 bytes; this file is one short.
  EXPECT_EQ(show(std::vector<uint8_t>(file.begin(), file.begin() + 127)), splash_short_header);
  EXPECT_EQ(show({}), splash_short_header);
  expect_screen_untouched();

  // Byte 0 marks a PCX file and must be 10.
  file[0] = 11;
  EXPECT_EQ(show(file), splash_refused);
  expect_screen_untouched();
}

TEST_F(Splash, PicturesNoScreenLineCanHoldAreRefusedBeforeDrawing) {
  // The words at 4, 6, 8 and 10 are the left, top, right and bottom edges. The right and bottom
  // edges are part of the picture, so a right edge of 640 with a left edge of 0 means 641 columns.
  // The word at 66 is the bytes per plane in a line: 161 * 4 planes = 644 bytes, and 79 * 8 = 632
  // pixels, fewer than the 640 needed.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  } cases[] = {
      {"641 wide", [](auto& f) { put_word(f, 8, 640); }},
      {"481 high", [](auto& f) { put_word(f, 10, 480); }},
      {"right edge left of the left edge", [](auto& f) { put_word(f, 4, 700); }},
      {"bottom edge above the top edge", [](auto& f) { put_word(f, 6, 65535); }},
      {"no planes", [](auto& f) { f[65] = 0; }},
      {"5 planes", [](auto& f) { f[65] = 5; }},
      {"a decoded line of 644 bytes", [](auto& f) { put_word(f, 66, 161); }},
      {"lines too short for the width", [](auto& f) { put_word(f, 66, 79); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = pcx_of(patterned(640, 480));
    c.change(file);
    EXPECT_EQ(show(file), splash_refused);
    expect_screen_untouched();
  }
}

// One row more than the 350 of the EGA display; the same picture would fit on VGA.
TEST_F(Splash, APictureTallerThanTheEgaScreenIsRefused) {
  MemoryPixelKit ega(Adapter::ega);
  EXPECT_EQ(show(pcx_of(patterned(640, 351)), ega), splash_refused);
  EXPECT_EQ(ega.mode_changes(), 0);
  EXPECT_EQ(ega.pixels_put(), 0);
}

TEST_F(Splash, WithoutAGraphicsDisplayNothingChanges) {
  const struct {
    const char* what;
    Adapter adapter;
    bool refuse_type, refuse_graphics;
  } cases[] = {
      {"neither EGA nor VGA", Adapter::neither, false, false},
      {"display type refused", Adapter::vga, true, false},
      {"graphics mode refused", Adapter::vga, false, true},
  };
  // All three causes give the same result code, and a refusal by the kit must leave no palette or
  // pixel behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPixelKit case_kit(c.adapter);
    case_kit.refuse_display_type = c.refuse_type;
    case_kit.refuse_graphics = c.refuse_graphics;
    EXPECT_EQ(show(pcx_of(patterned(64, 64)), case_kit), splash_no_display);
    EXPECT_EQ(case_kit.mode(), gfx::DisplayMode::text);
    EXPECT_EQ(case_kit.mode_changes(), 0);
    EXPECT_TRUE(case_kit.palettes_set().empty());
    EXPECT_EQ(case_kit.pixels_put(), 0);
  }
}

TEST_F(Splash, BrokenPictureDataStopsAtItsRowAndRestoresTheScreenAtOnce) {
  const IndexedImage image = patterned(640, 480);
  const std::vector<uint8_t> whole = pcx_of(image);
  std::vector<uint8_t> run_past_line = pcx_of(IndexedImage(640, 4, 9));
  // 0xFF is a run byte with a count of 63, and 0x00 is the value it repeats. Placed before the
  // last two bytes, it makes the final line overflow while the file still has data.
  run_past_line.insert(run_past_line.end() - 2, {0xFF, 0x00});  // 63 more bytes in the last line
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"ends in the middle", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
      {"ends between a run's count and its value", [] {
         // In colour 15 each plane byte is 0xFF, which can be stored only as a run. The file
         // therefore ends with a run's value, and dropping that byte leaves a count alone.
         std::vector<uint8_t> f = pcx_of(IndexedImage(640, 2, 15));
         f.pop_back();
         return f;
       }()},
      {"ends after the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 128)},
      {"a run past the end of the line", run_past_line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPixelKit case_kit(Adapter::vga);
    const int64_t before = clock.now_ms();

    // The header is good in each case, so the display is already in graphics mode when the fault
    // is met.
    EXPECT_EQ(show(c.file, case_kit), splash_broken);

    EXPECT_EQ(case_kit.mode(), gfx::DisplayMode::text);
    EXPECT_EQ(case_kit.palette(), gfx::ega_palette);
    EXPECT_EQ(case_kit.palettes_set().back(), gfx::ega_palette);
    EXPECT_EQ(case_kit.pixels_put() % 640, 0) << "only whole rows are drawn";
    EXPECT_LT(case_kit.pixels_put(), 640 * 480);
    EXPECT_EQ(clock.now_ms(), before) << "no wait";
  }
}

// Headers with sizes, planes and line lengths anywhere in range, and data
// of random bytes: every file gets a result code and leaves text mode.
TEST_F(Splash, RandomFilesNeverOverrunAndAlwaysLeaveTextMode) {
  // A fixed seed gives the same 300 files on each run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    // At least 128 bytes and a first byte of 10, so the files get past the checks for a short
    // header and a foreign file.
    std::vector<uint8_t> file(128 + random() % 3000);
    for (auto& b : file) b = static_cast<uint8_t>(random());
    file[0] = 10;
    // The ranges straddle the limits: edges up to 699 and 499, 0 to 5 planes, lines of 0 to 169
    // bytes. Some files are refused and others reach the decoder.
    put_word(file, 4, static_cast<int>(random() % 8));
    put_word(file, 6, static_cast<int>(random() % 8));
    put_word(file, 8, static_cast<int>(random() % 700));
    put_word(file, 10, static_cast<int>(random() % 500));
    file[65] = static_cast<uint8_t>(random() % 6);
    put_word(file, 66, static_cast<int>(random() % 170));
    MemoryPixelKit case_kit(round % 2 == 0 ? Adapter::vga : Adapter::ega);
    const int result = show(file, case_kit);
    EXPECT_TRUE(result == splash_shown || result == splash_refused || result == splash_broken) << result;
    EXPECT_EQ(case_kit.mode(), gfx::DisplayMode::text);
    EXPECT_EQ(case_kit.palette(), gfx::ega_palette);
  }
}

TEST(SplashDisplayTime, SecondsBecomeMillisecondsUpTo65535) {
  gfx::MemoryPixelKit kit;
  const struct {
    int seconds;
    // The time is held in 16 bits: 65 s is 65000 ms and fits, while 66 s would be 66000 and is
    // held at 65535. Negative seconds count as 0.
    uint16_t ms;
  } cases[] = {{5, 5000}, {1, 1000}, {65, 65000}, {66, 65535}, {1000, 65535}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(SplashPicture(c.seconds, kit).display_time_ms, c.ms) << c.seconds;
}

TEST(SplashDisplayTime, NoneShowsThePictureUntilEscAndIgnoresOtherKeys) {
  TempDir dir;
  FakeClock clock;
  // With a display time of 0 the picture stays until Esc. The first two keys are read and ignored,
  // Esc ends the wait, and the 'b' behind it must be left unread.
  testing_support::ScriptedKeys keys(clock, {{0, 'a'}, {0, '\r'}, {0, dos::key_esc}, {0, 'b'}});
  MemoryPixelKit kit(Adapter::vga);
  SplashPicture picture(0, kit);
  const auto bytes = gfx::encode_pcx(IndexedImage(8, 8, 3), picture_palette);
  dir.write("p.pcx", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(show_splash_picture(picture, dir.file("p.pcx")), splash_shown);
  EXPECT_EQ(keys.left(), 1U);
  EXPECT_EQ(kit.mode(), gfx::DisplayMode::text);
}

// A byte with both top bits set is a run: its low six bits are the count and the next byte is the
// value. So 0xC4, 0xFF stores four 0xFF, while 0xBF, with one top bit, stands for itself. A value
// such as 0xC5 needs a run of 1.
TEST(PcxLine, RunsFillTheLineAcrossPlanesButNotPastIt) {
  const struct {
    const char* what;
    std::vector<uint8_t> encoded;
    std::size_t line_size;
    gfx::PcxLine result;
    std::vector<uint8_t> line;
  } cases[] = {
      {"literal bytes", {0x01, 0x02, 0x3F, 0xBF}, 4, gfx::PcxLine::complete, {0x01, 0x02, 0x3F, 0xBF}},
      {"a count of 0 stores nothing", {0x11, 0xC0, 0x77, 0x22}, 2, gfx::PcxLine::complete, {0x11, 0x22}},
      {"a run goes on into the next plane", {0x05, 0xC4, 0xFF, 0x06}, 6, gfx::PcxLine::complete,
       {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x06}},
      {"a run byte stored by a run of 1", {0xC1, 0xC5, 0x00}, 2, gfx::PcxLine::complete, {0xC5, 0x00}},
      {"a run that ends the line exactly", {0xC3, 0x09}, 3, gfx::PcxLine::complete, {0x09, 0x09, 0x09}},
      {"a run past the line", {0x01, 0xC3, 0x09}, 3, gfx::PcxLine::run_past_line, {}},
      {"the file ends at a byte", {0x01}, 2, gfx::PcxLine::file_ended, {}},
      {"the file ends at a run's value", {0xC2}, 2, gfx::PcxLine::file_ended, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gfx::SpanByteSource source(c.encoded);
    // Filled with 0xEE so that a byte the decoder skips shows up in the comparison.
    std::vector<uint8_t> line(c.line_size, 0xEE);
    ASSERT_EQ(gfx::decode_pcx_line(source, line), c.result);
    // What a failed line leaves in the buffer is not part of the contract, so it is not compared.
    if (c.result == gfx::PcxLine::complete) {
      EXPECT_EQ(line, c.line);
    }
  }
}

TEST(PcxLine, PlaneJGivesBitJAndTheHighBitIsTheLeftmostPixel) {
  gfx::PcxHeader header;
  header.planes = 4;
  header.bytes_per_line = 2;
  // planes 0..3, each two bytes
  const std::vector<uint8_t> line = {0x80, 0x01, 0xC0, 0x00, 0x20, 0x01, 0xFF, 0x00};
  std::vector<uint8_t> row(10, 0xEE);
  gfx::pcx_line_to_pixels(line, header, row);
  EXPECT_EQ(row, (std::vector<uint8_t>{0b1011, 0b1010, 0b1100, 8, 8, 8, 8, 8, 0, 0}));
}

}  // namespace
