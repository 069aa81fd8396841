/*
 * Turns raw test data into the report's charts and checks them as lists of placed texts and
 * shapes, for the most part before anything is painted. Raw bytes go through read_raw_data into a
 * sink, the sink's result goes to a chart function such as summary_chart, and the ChartPicture
 * that comes back is measured by expect_legible and queried by bars_in and shows. Runs and series
 * come from files beside raw.dat, which have to be written before read_beside is called. The last
 * test runs the report itself and reads its PNG, SVG and PDF files back without the chart code.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "report/chart.h"
#include "report/chart_panel.h"
#include "report/chart_text.h"
#include "report/run_sections.h"
#include "report/scaling.h"
#include "report/section_reader.h"
#include "report/series_sections.h"
#include "report/timeline_panel.h"
#include "station/run_record.h"
#include "support/report_fixture.h"

namespace {

// Width and height stay 0 until the whole image has been read, so a failed decode cannot match a
// real picture's size.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Read back through libpng itself, not through the writer's own notion of the file.
Decoded decode_png(const std::string& path) {
  png_image image{};
  // libpng's simplified API refuses an image whose version is not set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return decoded;
  // The format has to be chosen before PNG_IMAGE_SIZE is taken, since the size follows from the
  // channels per pixel: three bytes each here.
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 stands for rows packed without padding, which is what lets pixels_of walk
  // the buffer in steps of three.
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  return decoded;
}

// Counts exact matches only: pixels blended at a bar's antialiased edge are left out. Channels
// from 0 to 1 are scaled and rounded to the nearest byte, so 0.5 gives 127.5 + 0.5 = 128.
std::size_t pixels_of(const Decoded& picture, const report::Colour& colour) {
  const auto byte = [](double c) { return static_cast<uint8_t>(c * 255.0 + 0.5); };
  std::size_t n = 0;
  // Testing i + 2 against the size keeps the three reads inside the buffer and ends at once for an
  // empty picture.
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    n += picture.rgb[i] == byte(colour.red) && picture.rgb[i + 1] == byte(colour.green) &&
                 picture.rgb[i + 2] == byte(colour.blue)
             ? 1
             : 0;
  }
  return n;
}

// Errors are merged into the output, so a command that fails shows its message in the failed
// comparison instead of an empty string.
std::string output_of(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  std::string said;
  // The character is kept as an int until it has been compared with EOF; as a char, a byte of 0xFF
  // could be taken for the end.
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) said += static_cast<char>(c);
  ::pclose(pipe);
  return said;
}

struct NoDiagnostics : report::Diagnostics {
  void warn(std::size_t, const std::string&) override {}
};

class ReportChart : public ReportFixture {
 protected:
  // Writes raw as raw.dat, replacing what was there, and reads it through the section reader into
  // the summary. With chosen left at 0 the tests below expect the stations panel to show the last
  // test in the file; a number from 1 picks that test.
  report::SectionSummary summary_of(const std::string& raw, int chosen = 0) const {
    put("raw.dat", raw);
    report::SectionSummary summary(chosen);
    std::vector<report::ExportSink*> sinks = {&summary};
    NoDiagnostics quiet;
    dos::FilePtr file;
    // An EXPECT, since the fatal ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(dos::open_file("raw.dat", "r", file));
    report::read_raw_data(file.get(), sinks, quiet);
    return summary;
  }
  // The runs or series file beside raw.dat, as the report reads it.
  template <typename Sections>
  static Sections read_beside() {
    NoDiagnostics quiet;
    std::string unreadable;
    std::optional<Sections> sections = Sections::read("raw.dat", quiet, unreadable);
    EXPECT_TRUE(sections) << unreadable;
    // After a failed read the expectation above has already marked the test as failed; empty
    // sections let it go on without dereferencing an empty optional.
    return sections.value_or(Sections{});
  }
  report::Comparison comparison_of(const std::string& raw, int first, int second) const {
    put("raw.dat", raw);
    NoDiagnostics quiet;
    report::ComparisonReader reader(first, second, quiet);
    std::vector<report::ExportSink*> sinks = {&reader};
    dos::FilePtr file;
    EXPECT_TRUE(dos::open_file("raw.dat", "r", file));
    report::read_raw_data(file.get(), sinks, quiet);
    // The comparison is taken after read_raw_data has returned, when both tests' sections have
    // gone through the reader.
    return reader.finish();
  }
};

// Every text measured by Cairo as it draws it: inside the picture, at least
// 11 pixels high in its font, clear of every other text and of every line
// but the light grid drawn beneath.
void expect_legible(const report::ChartPicture& picture) {
  // The surface is there to give Cairo a context to measure with. Nothing is painted on it, so one
  // pixel is enough whatever the picture's size.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  // Runs parallel to picture.texts: one box is pushed for each text, so boxes[i] belongs to
  // texts[i], and each pair is compared once, when the later text is reached.
  std::vector<report::Box> boxes;
  for (const report::PlacedText& text : picture.texts) {
    report::use_chart_font(cr, text.font);
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    EXPECT_GE(text.font.size, 11.0) << text.text;
    EXPECT_GE(font.ascent + font.descent, 11.0) << text.text;
    cairo_text_extents_t ink{};
    cairo_text_extents(cr, text.text.c_str(), &ink);
    // Bearings lead from the text's origin on the baseline to the corner of its ink, and y_bearing
    // is negative for ink above the baseline. With y = 20, a y_bearing of -8 and a height of 8,
    // the box runs from 12 to 20.
    const report::Box box{text.x + ink.x_bearing, text.y + ink.y_bearing, ink.width, ink.height};
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right() <= picture.width && box.bottom() <= picture.height)
        << "outside the picture: " << text.text;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_FALSE(boxes[i].overlaps(box)) << "\"" << text.text << "\" overlaps \"" << picture.texts[i].text << "\"";
    }
    for (const report::Shape& shape : picture.shapes) {
      const bool grid = shape.colour.red == report::palette::grid.red && shape.colour.green == report::palette::grid.green;
      // Rectangles are passed over because a text may lie on a bar or a band, and the grid because
      // it is drawn beneath the texts. The other lines must keep clear of the ink.
      if (shape.kind == report::Shape::Kind::rectangle || grid) continue;
      EXPECT_FALSE(report::crosses(shape, box)) << "a line from (" << shape.box.left << ", " << shape.box.top << ") to ("
                                        << shape.box.right() << ", " << shape.box.bottom() << ") runs through \""
                                        << text.text << "\"";
    }
    boxes.push_back(box);
  }
  // A Cairo context keeps its first error and ignores later calls, so this one check covers all
  // the measuring above. A text that is not valid UTF-8 would show here.
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Counts filled rectangles of one colour, whatever they stand for: bars, bands, markers and the
// swatches of a legend, which is why many expected counts add 1. The exact comparison of channels
// works as long as shapes carry the palette's values unchanged.
std::size_t bars_in(const report::ChartPicture& picture, const report::Colour& colour) {
  return static_cast<std::size_t>(std::count_if(picture.shapes.begin(), picture.shapes.end(), [&](const report::Shape& s) {
    return s.kind == report::Shape::Kind::rectangle && s.colour.red == colour.red && s.colour.blue == colour.blue &&
           s.colour.green == colour.green;
  }));
}

// Compares the whole text, so a label that was shortened to fit does not count as shown.
bool shows(const report::ChartPicture& picture, const std::string& text) {
  return std::any_of(picture.texts.begin(), picture.texts.end(),
                     [&](const report::PlacedText& t) { return t.text == text; });
}

// The demo LAN's tests, as the README shows them, and the same two tests compared.
TEST_F(ReportChart, TheDemoChartsKeepTheirTextsApartAndLegible) {
  const report::ChartPicture demo = report::summary_chart(summary_of(stored("demo_lan.dat")), "raw.dat",
                                                          report::decimal_unit);
  expect_legible(demo);
  // The NIC test has its total and no more: the stations panel belongs to the last test, an I/O
  // test, and takes that test's colour.
  EXPECT_EQ(bars_in(demo, report::palette::nic), 1u);
  EXPECT_EQ(bars_in(demo, report::palette::io), 1u + 4u) << "the I/O total and its four stations";
  EXPECT_TRUE(shows(demo, "Test 1") && shows(demo, "Test 2"));
  // Matched by its beginning, as the median's value follows in the same text.
  const auto median = std::find_if(demo.texts.begin(), demo.texts.end(),
                                   [](const report::PlacedText& t) { return t.text.starts_with("median "); });
  EXPECT_NE(median, demo.texts.end()) << "the median is marked";
  const report::ChartPicture compared =
      report::comparison_chart(comparison_of(stored("demo_lan.dat"), 1, 2), "raw.dat", report::decimal_unit);
  expect_legible(compared);
  EXPECT_EQ(bars_in(compared, report::palette::first), 4u + 1u + 1u) << "stations, total and the legend's swatch";
  EXPECT_EQ(bars_in(compared, report::palette::second), 4u + 1u + 1u);
}

// Long comments, hundreds of tests and stations, IDs of odd bytes: texts are
// shortened or left out, never drawn over each other.
TEST_F(ReportChart, CrowdedChartsStayLegible) {
  std::string raw;
  for (int test = 0; test < 300; ++test) {
    // Every third test from the first is an I/O test, which gives 100 of them among 200 NIC tests,
    // all with comments too long for their place.
    raw += header(test % 3 == 0 ? "I/O Throughput" : "NIC Throughput",
                  "a comment far too long for any slot of the chart, " + std::to_string(test));
    raw += test % 3 == 0 ? "001\t8000000\t1000\t3000\t60\t0.00000\t0.00000\r\n" : "001\t80000000\t0\t1\t60\t0\t0\r\n";
  }
  // This is test 301, the one whose stations are drawn. Its comment ends in single bytes of 0xE9,
  // which are not valid UTF-8, and a control character.
  raw += header("NIC Throughput", std::string(300, 'x') + " \xe9t\xe9 \x01");
  for (int station = 0; station < 200; ++station) {
    // Stations S100 to S299 take seven different throughputs in turn, from 1000000 to 7000000 bits
    // per second, so bars of unequal length stand side by side.
    raw += "S" + std::to_string(100 + station) + "\t" + std::to_string(1000000 * (station % 7 + 1)) + "\t0\t1\t60\t0\t0\r\n";
  }
  const report::ChartPicture picture = report::summary_chart(summary_of(raw), "raw.dat", report::binary_unit);
  expect_legible(picture);
  const auto title = std::find_if(picture.texts.begin(), picture.texts.end(), [](const report::PlacedText& t) {
    return t.text.starts_with("Stations of test 301");
  });
  ASSERT_NE(title, picture.texts.end());
  // The three bytes are the UTF-8 form of U+2026. Ending on them also shows that the cut left a
  // whole character at the end.
  EXPECT_TRUE(title->text.ends_with("\xE2\x80\xA6")) << "shortened with an ellipsis";
  EXPECT_TRUE(shows(picture, "MiB/s"));
}

// The demo LAN's first test with its runs: a latency panel whose key names
// each shade, its texts apart from the title's.
TEST_F(ReportChart, TheLatencyPanelNamesItsPercentiles) {
  // The number after the separator is the byte offset in raw.dat of the section these runs belong
  // to; 0 ties them to the first test.
  std::string runs = "@@@\t0\tFri Dec 25 12:37:32 2026\r\n";
  for (const char* id : {"001", "002", "003", "004"}) {
    RunRecord run;
    run.station = id;
    constexpr int64_t instant = 1'798'200'000'000'000'000;
    run.instant_ns = instant;
    run.start_ns = instant;
    run.end_ns = instant + 60'000'000'000;
    LatencyHistogram& reads = run.reads.emplace();
    // Records 70 latencies from 90 to 159 µs in steps of 1 µs. The 35th is 124 µs, the 63rd 152 µs
    // and the 70th 159 µs, so p50, p90 and p99 lie far enough apart to give three shades.
    for (int64_t ns = 90'000; ns < 160'000; ns += 1'000) reads.record(ns);
    runs += run_record_line(run) + "\r\n";
  }
  // Test 1 is chosen because the runs are written for that test alone; without a choice the panel
  // would be sought for the last one.
  const report::SectionSummary summary = summary_of(stored("demo_lan.dat"), 1);
  put("raw.dat.runs", runs);
  const report::RunSections sections = read_beside<report::RunSections>();
  const report::ChartPicture picture = report::summary_chart(summary, "raw.dat", report::decimal_unit, &sections);
  expect_legible(picture);
  for (const char* name : {"p50", "p90", "p99"}) EXPECT_TRUE(shows(picture, name)) << name;
  EXPECT_EQ(bars_in(picture, report::palette::p99), 4u + 1u) << "the stations and the key's swatch";
}

// The demo LAN's first test with its series: the timeline of all four
// stations, a band from the slowest to the fastest, the stall shaded and named.
TEST_F(ReportChart, TheTimelinePanelShowsTheStationsSecondBySecond) {
  std::string series = "@@@\t0\tFri Dec 25 12:37:32 2026\r\n";
  for (const char* id : {"001", "002", "003", "004"}) {
    // The last digit of the ID sets the station's pace: 5000000 + 1000000 * 1 is 6 MB in each
    // second for station 001, and 9 MB for 004. The band therefore has a slowest and a fastest
    // edge that differ.
    std::vector<uint64_t> moved(60, 5'000'000 + 1'000'000 * static_cast<uint64_t>(id[2] - '0'));
    // All four stations stop in the same two seconds, so the chart names one common stall and
    // shades one area instead of four.
    moved[42] = moved[43] = 0;
    series += series_lines(id, moved);
  }
  const report::SectionSummary summary = summary_of(stored("demo_lan.dat"), 1);
  put("raw.dat.series", series);
  const report::SeriesSections sections = read_beside<report::SeriesSections>();
  const report::ChartPicture picture =
      report::summary_chart(summary, "raw.dat", report::decimal_unit, nullptr, &sections);
  expect_legible(picture);
  EXPECT_TRUE(shows(picture, "Timeline of test 1: MB/s of all 4 stations per second"));
  EXPECT_TRUE(shows(picture, "all 4 stations stalled 2 s from 0:42"));
  EXPECT_TRUE(shows(picture, "0:30") && shows(picture, "MB/s per station"));
  EXPECT_EQ(bars_in(picture, report::palette::stall), 1u);
  // The two stalled seconds count too: 60 seconds give 60 bands even where slowest and fastest are
  // both 0.
  EXPECT_EQ(bars_in(picture, report::palette::band), 60u + 1u) << "a band each second and the key's swatch";

  // A run window of 50 ms covers no whole second: nothing to draw, no panel.
  put("raw.dat.series", "@@@\t0\tFri Dec 25 12:37:32 2026\r\n" + series_lines("001", {1000}, false, 50));
  // The file itself is sound and read_beside expects it to be read; it is the section's short
  // window that leaves the panel out. The summary from above still fits, as raw.dat has not
  // changed.
  const report::SeriesSections brief = read_beside<report::SeriesSections>();
  const report::ChartPicture without = report::summary_chart(summary, "raw.dat", report::decimal_unit, nullptr, &brief);
  EXPECT_FALSE(std::any_of(without.texts.begin(), without.texts.end(),
                           [](const report::PlacedText& t) { return t.text.starts_with("Timeline"); }));
}

// Only the latencies a test timed get a panel: a write-only I/O test its
// writes', a CPU test (whose stations time nothing) none, nor a station
// whose histogram holds no operation.
TEST_F(ReportChart, ALatencyPanelOnlyForWhatWasTimed) {
  const std::string io = header("I/O Throughput") + "001\t8000000\t1000\t0\t60\t0.00000\t0.00000\r\n";
  const std::string raw = io + header("CPU Bandwidth   ") + "001\t2024\t123456\t61\r\n" + header("NIC Throughput") +
                          "001\t80000000\t0\t1\t60\t0\t0\r\n";
  // Runs name their section by its byte offset. The CPU section starts where the I/O section ends.
  // The NIC section is found from the end: its header holds two separators, and searching from one
  // byte before the last finds the one that opens it.
  const std::size_t cpu_at = io.size(), nic_at = raw.rfind("@@@\r\n", raw.rfind("@@@\r\n") - 1);
  RunRecord written;
  written.station = "001";
  written.writes.emplace().record(250'000);
  const std::string date = "\tMon Dec 21 01:46:02 1992\r\n";
  // Three kinds of run follow: one with writes timed, one with a station and no latencies at all,
  // and one whose read histogram is there but counts nothing.
  put("raw.dat.runs", "@@@\t0" + date + run_record_line(written) + "\r\n@@@\t" + std::to_string(cpu_at) + date +
                          "001\r\n@@@\t" + std::to_string(nic_at) + date + "001\treads=0/0/\r\n");
  // Gives the latency titles of one test's chart joined in drawing order, so a single comparison
  // checks both which panels there are and how many. summary_of writes the same raw.dat again each
  // time, which keeps the offsets in the runs file right.
  const auto titles = [&](int test) {
    const report::SectionSummary summary = summary_of(raw, test);
    NoDiagnostics quiet;
    std::string unreadable;
    const std::optional<report::RunSections> runs = report::RunSections::read("raw.dat", quiet, unreadable);
    // Without this, a runs file that was not read would give an empty result and pass for a test
    // that rightly has no panel.
    EXPECT_TRUE(runs && !runs->empty()) << unreadable;
    const report::ChartPicture picture = report::summary_chart(summary, "raw.dat", report::decimal_unit, &*runs);
    expect_legible(picture);
    std::string found;
    for (const report::PlacedText& text : picture.texts) {
      // A notice beginning with "No station" is collected as well, so an empty panel with an
      // explanation in it would not pass for no panel.
      if (text.text.find("latency") != std::string::npos || text.text.starts_with("No station")) found += text.text + ";";
    }
    return found;
  };
  EXPECT_EQ(titles(1), "Write latency of test 1: p50, p90 and p99 per station;");
  EXPECT_EQ(titles(2), "");
  EXPECT_EQ(titles(3), "");
}

// The median's dashed line crosses the plot; a bar just below it has its
// value above the line, not struck through by it.
TEST_F(ReportChart, TheMediansLineKeepsClearOfTheBarsValues) {
  std::string raw = header("NIC Throughput");
  // In MB/s the stations have 25, 12.5, 10.5 and 6.25. The median is (12.5 + 10.5) / 2 = 11.5,
  // just above the top of station 003's bar, where its value would otherwise stand.
  for (const auto& [id, bits] : {std::pair{"001", "200000000"}, {"002", "100000000"}, {"003", "84000000"}, {"004", "50000000"}}) {
    raw += std::string(id) + "\t" + bits + "\t0\t1\t60\t0\t0\r\n";
  }
  const report::ChartPicture picture = report::summary_chart(summary_of(raw), "raw.dat", report::decimal_unit);
  expect_legible(picture);
  EXPECT_TRUE(shows(picture, "median 11.5 MB/s"));
  EXPECT_TRUE(shows(picture, "10.5")) << "the value moved, not left out";
}

// A sweep's panel: the total at each count of stations on a line, the
// ideal line through the first point, and the saturation marked and named.
TEST_F(ReportChart, TheScalingPanelShowsTheCurveTheIdealAndTheSaturation) {
  std::string raw;
  // Bits are per station, so the totals are 100, 200, 4 * 95 = 380 and 8 * 50 = 400 MB/s, against
  // an ideal of 100, 200, 400 and 800. Going from 4 to 8 stations adds 20 MB/s, so the saturation
  // is expected at 4.
  for (const auto& [stations, bits] : {std::pair{1, "800000000"}, {2, "800000000"}, {4, "760000000"}, {8, "400000000"}}) {
    raw += header("NIC Throughput", "Batch Run");
    for (int id = 1; id <= stations; ++id) raw += "00" + std::to_string(id) + "\t" + bits + "\t0\t1\t60\t0\t0\r\n";
  }
  put("raw.dat", raw);
  const report::TestSelection every;
  report::ScalingReader reader(every);
  std::vector<report::ExportSink*> sinks = {&reader};
  NoDiagnostics quiet;
  dos::FilePtr file;
  ASSERT_TRUE(dos::open_file("raw.dat", "r", file));
  report::read_raw_data(file.get(), sinks, quiet);
  const report::ChartPicture picture = report::scaling_chart(reader.sweeps(nullptr, report::decimal_unit), "raw.dat");
  expect_legible(picture);
  EXPECT_EQ(bars_in(picture, report::palette::nic), 4u) << "a marker at each count";
  for (const char* text : {"saturation: 4 stations", "100", "200", "380", "400", "1", "2", "4", "8", "stations", "ideal"}) {
    EXPECT_TRUE(shows(picture, text)) << text;
  }
  // The width bound passes over short dashed strokes of the same colour; the ideal line spans a
  // good part of the plot.
  const auto ideal = std::find_if(picture.shapes.begin(), picture.shapes.end(), [](const report::Shape& s) {
    return s.kind == report::Shape::Kind::dashed_line && s.colour.red == report::palette::muted.red &&
           s.box.width > 100.0;
  });
  ASSERT_NE(ideal, picture.shapes.end());
  // Relies on the markers being added in the order of the station counts, so that the first
  // rectangle found is the point for one station.
  const auto first = std::find_if(picture.shapes.begin(), picture.shapes.end(), [](const report::Shape& s) {
    return s.kind == report::Shape::Kind::rectangle && s.colour.blue == report::palette::nic.blue;
  });
  ASSERT_NE(first, picture.shapes.end());
  // The first point's marker lies on the ideal line.
  const double x = first->box.left + first->box.width / 2.0 - ideal->box.left;
  const double y = first->box.top + first->box.height / 2.0 - ideal->box.top;
  // The difference is 0 when the point lies on the line, whichever way the line runs. Divided by
  // the line's width it is the vertical distance, so the tolerance of half the width allows half a
  // pixel.
  EXPECT_NEAR(x * ideal->box.height - y * ideal->box.width, 0.0, ideal->box.width * 0.5);
}

// A total that overflows to infinity takes no bar and leaves the others their scale.
TEST_F(ReportChart, ATotalThatIsNotFiniteLeavesTheOtherBars) {
  // One such throughput still fits a 32-bit float, whose largest value is about 3.4e38, but the
  // sum of two does not. The second test thus has finite stations and an infinite total.
  const std::string huge = "300000000000000000000000000000000000000";
  const std::string raw = header("NIC Throughput") + "001\t80000000\t0\t1\t60\t0\t0\r\n" + header("NIC Throughput") +
                          "001\t" + huge + "\t0\t1\t60\t0\t0\r\n002\t" + huge + "\t0\t1\t60\t0\t0\r\n" +
                          header("NIC Throughput") + "001\tinf\t0\t1\t60\t0\t0\r\n002\t40000000\t0\t1\t60\t0\t0\r\n";
  const report::ChartPicture picture = report::summary_chart(summary_of(raw), "raw.dat", report::decimal_unit);
  expect_legible(picture);
  // The station that reads "inf" stays out of test 3's total, which is why that total still has a
  // bar.
  EXPECT_EQ(bars_in(picture, report::palette::nic), 2u + 1u) << "tests 1 and 3, and the finite station of test 3";
  EXPECT_TRUE(shows(picture, "not finite"));
  EXPECT_FALSE(std::any_of(picture.texts.begin(), picture.texts.end(), [](const report::PlacedText& t) {
    return t.text.find("inf") != std::string::npos;
  }));
}

// Each format read back by a reader of its own, at the picture's size.
TEST_F(ReportChart, EveryFormatIsWrittenWhole) {
  put("raw.dat", stored("demo_lan.dat"));
  const report::ChartPicture picture =
      report::summary_chart(summary_of(stored("demo_lan.dat")), "raw.dat", report::decimal_unit);
  const std::string size = std::to_string(picture.width) + " " + std::to_string(picture.height);
  // The upper-case suffix has to be recognised too, and both outputs have to come from a single
  // run.
  ASSERT_EQ(report({"raw.dat", "--png", "a.png", "--chart", "b.SVG"}).code, 0);
  ASSERT_EQ(report({"raw.dat", "--chart", "c.pdf"}).code, 0);
  ASSERT_EQ(report({"raw.dat", "--chart", "d.png"}).code, 0);
  const Decoded png = decode_png(lan->file("a.png"));
  EXPECT_EQ(std::to_string(png.width) + " " + std::to_string(png.height), size);
  // Lower bounds, not exact counts: they show that bars were really painted in their colours
  // without fixing the layout to the pixel.
  EXPECT_GT(pixels_of(png, report::palette::nic), 500u);
  EXPECT_GT(pixels_of(png, report::palette::io), 2000u);
  // The same chart through either option gives the same bytes, so nothing that varies from run to
  // run may get into the PNG.
  EXPECT_EQ(bytes_of("d.png"), bytes_of("a.png"));
  // ElementTree puts the namespace in braces before the tag, so this checks that the file is
  // well-formed XML with an SVG root, and its size in points.
  EXPECT_EQ(output_of("python3 -c 'import sys, xml.etree.ElementTree as E\n"
                      "r = E.parse(sys.argv[1]).getroot()\n"
                      "print(r.tag, r.get(\"width\"), r.get(\"height\"))' " +
                      lan->file("b.SVG")),
            "{http://www.w3.org/2000/svg}svg " + std::to_string(picture.width) + "pt " +
                std::to_string(picture.height) + "pt\n");
  const std::string pdf = bytes_of("c.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-1.")) << pdf.substr(0, 16);
  EXPECT_TRUE(pdf.find("%%EOF") != std::string::npos);
  std::size_t pages = 0;
  // The search text is also the beginning of "/Type /Pages", the node that holds the page tree, so
  // such a match adds 0 and a real page adds 1.
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    pages += pdf.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
  }
  EXPECT_EQ(pages, 1u);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 " + size + " ]"), std::string::npos);
}

}  // namespace
