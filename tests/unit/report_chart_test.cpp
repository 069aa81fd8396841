/*
 * Runs the report with a PNG output, decodes the picture through libpng and counts the pixels of
 * given palette colours inside fixed rectangles of the 800 by 600 image. The counts show that
 * bars, a title or a message were drawn in the right region and colour, without fixing their exact
 * shape. Picture sizes are asserted before pixels are counted, because the counting trusts its
 * rectangle to lie inside the picture.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/palette.h"
#include "report/chart.h"
#include "support/report_fixture.h"

namespace {

struct Decoded {
  // Both stay 0 until a read has fully succeeded, so a failed decode stops a test at its width
  // assertion, before a pixel is fetched.
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  gfx::Rgb at(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: at width 800, pixel (2, 1) starts at
    // byte (800 + 2) * 3 = 2406. The caller keeps x and y inside the picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Read back through libpng itself, not through our writer's own notion of the file.
Decoded decode(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return decoded;
  // Chosen between the two read calls: libpng converts whatever the file holds to 8-bit RGB, and
  // PNG_IMAGE_SIZE below is computed from this format.
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  return decoded;
}

gfx::Rgb ega(uint8_t colour) { return gfx::to_8_bit(gfx::ega_palette)[colour]; }

// How many pixels of this colour a rectangle holds.
int count(const Decoded& picture, int left, int top, int right, int bottom, gfx::Rgb colour) {
  // The right and bottom edges are excluded, so 0 to 40 and 40 to 320 share no row.
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += picture.at(x, y) == colour ? 1 : 0;
  }
  return n;
}

class ReportChart : public ReportFixture {};

// The upper half holds the totals of every test, the lower one the stations
// of the chosen test, in its test type's colour.
TEST_F(ReportChart, ThePngShowsEveryTestAndTheChosenTestsStations) {
  namespace colour = report::colour;
  put("raw.dat", stored("three_types.dat"));
  for (const auto& [test, bars] : {std::pair<std::string, uint8_t>{"", colour::red}, {"1", colour::blue},
                                   {"2", colour::green}}) {
    SCOPED_TRACE("test " + test);
    std::vector<std::string> args = {"raw.dat", "--png", "out.png"};
    if (!test.empty()) args.insert(args.end(), {"--test", test});
    ASSERT_EQ(report(args).code, 0);
    const Decoded picture = decode(lan->file("out.png"));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    for (const uint8_t kind : {colour::blue, colour::green, colour::red}) {
      EXPECT_GT(count(picture, 0, 40, 800, 320, ega(kind)), 100) << "totals of every test type";
    }
    EXPECT_GT(count(picture, 0, 330, 800, 600, ega(bars)), 1000) << "the chosen test's stations";
    // The other two colours must be wholly absent here, which tells the chosen test's bars from a
    // second drawing of the totals.
    for (const uint8_t other : {colour::blue, colour::green, colour::red}) {
      if (other != bars) {
        EXPECT_EQ(count(picture, 0, 330, 800, 600, ega(other)), 0);
      }
    }
    EXPECT_GT(count(picture, 0, 0, 800, 40, ega(colour::black)), 200) << "a title";
  }
}

TEST_F(ReportChart, AFileWithoutRecordsStillGivesAChartAndNoSuchTestNone) {
  put("raw.dat", header("NIC Throughput") + header("CPU Bandwidth   "));
  ASSERT_EQ(report({"raw.dat", "--png", "out.png"}).code, 0);
  const Decoded picture = decode(lan->file("out.png"));
  ASSERT_EQ(picture.width, 800);
  EXPECT_GT(count(picture, 0, 330, 800, 600, ega(report::colour::dark_grey)), 100) << "its message, in grey";

  // One past the two headers in raw.dat: the run must end with code 2 before it creates other.png.
  const ReportRun run = report({"raw.dat", "--png", "other.png", "--test", "3"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "tessaron-report: raw.dat holds 2 tests; there is no test 3\n");
  EXPECT_FALSE(exists("other.png"));
}

}  // namespace
