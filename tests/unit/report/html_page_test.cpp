/*
 * Checks the report's HTML page by searching its text for the fragments that a reader or a browser
 * would rely on. SetUp writes a raw.dat with its series and runs files, a test runs the report
 * with --html, and holds and count_of look through the bytes of the page. The three input files
 * are tied together by byte offsets, so the sections have to be built in the order in which they
 * are written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/run_record.h"
#include "support/report_fixture.h"

namespace {

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A sweep of 1, 2 and 4 stations, the first with its series (a stall), then
// an I/O test with a run whose comment and station speak markup.
class HtmlPage : public ReportFixture {
 protected:
  void SetUp() override {
    // An override replaces the base class's SetUp, so it has to be called here, before put is
    // used.
    ReportFixture::SetUp();
    std::string raw;
    for (const int stations : {1, 2, 4}) {
      raw += header("NIC Throughput", "Batch Run");
      // Every station has 800000000 bits/s, or 100 MB/s, so the totals of 100, 200 and 400 MB/s
      // grow in step with the stations and the sweep finds no saturation.
      for (int id = 1; id <= stations; ++id) raw += "00" + std::to_string(id) + "\t800000000\t0\t1\t60\t0\t0\r\n";
    }
    // Taken before the I/O section is added, this is the offset of its first byte, by which the
    // runs file refers to it below.
    const std::size_t io_at = raw.size();
    raw += header("I/O Throughput", "<script>alert(\"x\")</script> & Co") +
           "A&B\t8000000\t1000\t3000\t60\t0.00000\t0.00000\r\n";
    put("raw.dat", raw);
    std::vector<uint64_t> moved(10, 100'000'000);
    // Eight seconds of 100000000 bytes remain, which gives the 800000000 bytes read and the stall
    // of 2 s from 0:04 that the page has to name.
    moved[4] = moved[5] = 0;
    put("raw.dat.series", "@@@\t0\tMon Dec 21 01:46:02 1992\r\n" + series_lines("001", moved));
    RunRecord run;
    run.station = "A&B";
    run.instant_ns = 1'798'212'243'000'000'000;
    run.offset_ns = 1'500'000;
    run.start_ns = *run.instant_ns + *run.offset_ns;
    run.end_ns = *run.start_ns + 60'000'000'000;
    for (int i = 0; i < 100; ++i) run.reads.emplace().record(250'000);
    put("raw.dat.runs", "@@@\t" + std::to_string(io_at) + "\tMon Dec 21 01:46:02 1992\r\n" + run_record_line(run) + "\r\n");
  }
};

TEST_F(HtmlPage, EveryTestWithItsSettingsStationsRunsFindingsAndChartsAndTheSweep) {
  const ReportRun run = report({"raw.dat", "--html", "page.html"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "") << "a page is an output: no table";
  const std::string page = bytes_of("page.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n")) << page.substr(0, 200);
  EXPECT_TRUE(page.ends_with("</html>\n"));
  // The totals as the statistics file holds them and in MB/s, in the table of tests.
  for (const char* total : {">800000000 bits/s<", ">100.000<", ">1600000000 bits/s<", ">3200000000 bits/s<",
                            ">400.000<", ">8000000 bits/s<", ">66.667<"}) {
    // The angle brackets pin a total to a whole cell, so that a longer number containing the same
    // digits does not match.
    EXPECT_TRUE(holds(page, total)) << total;
  }
  for (const char* id : {"id=\"tests\"", "id=\"scaling\"", "id=\"test-1\"", "id=\"test-4\""}) {
    // An id may occur once in a page, or links to it become ambiguous. The closing quote keeps
    // test-1 from matching a test-10.
    EXPECT_EQ(count_of(page, id), 1u) << id;
  }
  EXPECT_TRUE(holds(page, "<dt>LAN Tested</dt><dd>L</dd>") && holds(page, "<dt>Test File</dt><dd>512 kb</dd>"));
  EXPECT_TRUE(holds(page, "Sweep 1: tests 1-3, NIC Throughput, &quot;Batch Run&quot;; in MB/s"));
  EXPECT_TRUE(holds(page, "No saturation"));
  EXPECT_TRUE(holds(page, "<b>Timeline:</b> 1 station, 800000000 bytes read") &&
              holds(page, "<li>station 001 stalled 2 s from 0:04</li>"))
      << "the stall under its test, and in the table of tests";
  EXPECT_EQ(count_of(page, "station 001 stalled 2 s from 0:04"), 2u);
  EXPECT_TRUE(holds(page, "<b>Runs:</b> All 1 station ran together for 60.00 of 60 s")) << "how the stations ran together";
  EXPECT_TRUE(holds(page, "<th class=\"group\" colspan=\"5\">Read latency, \u00B5s</th></tr>") && holds(page, ">250<"))
      << "the station's latencies, three significant digits";
  EXPECT_FALSE(holds(page, "Write latency")) << "no column for what no station timed";
  // Text from the file is shown, never taken for markup.
  EXPECT_FALSE(holds(page, "<script"));
  EXPECT_TRUE(holds(page, "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co"));
  EXPECT_TRUE(holds(page, "<td>A&amp;B</td>"));
  // The totals chart, the sweep's and one for each test: SVG files inside the page.
  EXPECT_EQ(count_of(page, "<img "), 1u + 1u + 4u);
  // The prefix is 20 base64 characters for 15 bytes, whole groups of three, so it does not depend
  // on what follows in the file.
  EXPECT_EQ(count_of(page, "src=\"data:image/svg+xml;base64,PD94bWwgdmVyc2lvbj0i"), 6u) << "\"<?xml version=\"";
}

// A file without a sweep, runs or series has no part for them.
TEST_F(HtmlPage, WhereItsPartsDoNotApply) {
  // Replaces raw.dat alone. The runs and series files from SetUp still lie beside it, with section
  // lines dated 1992, and must add nothing to this page.
  put("raw.dat", stored("demo_lan.dat"));
  const ReportRun run = report({"raw.dat", "--html", "page.html"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string page = bytes_of("page.html");
  EXPECT_FALSE(holds(page, "id=\"scaling\""));
  EXPECT_FALSE(holds(page, "Runs:") || holds(page, "Timeline:"));
  // The totals chart and one for each of the two tests; there is no sweep to draw.
  EXPECT_EQ(count_of(page, "<img "), 1u + 2u);
}

}  // namespace
