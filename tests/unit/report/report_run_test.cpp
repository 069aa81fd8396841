/*
 * Runs the report on raw data files and compares its CSV, JSON and printed table with stored
 * files, literal text or the statistics file. Each test writes raw.dat first, then calls report
 * with the options it needs and reads the outputs back from the fixture's directory. The last test
 * also has produce_statistics work on the same raw.dat, so that two separate readers of one file
 * can be held against each other through all_matches.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "results/statistics.h"
#include "support/parameter_text.h"
#include "support/report_fixture.h"

namespace {

class ReportExport : public ReportFixture {};

// The statistics report's example of two sections, and one section of each
// test type with its own record fields.
TEST_F(ReportExport, StoredExamplesGiveTheStoredCsvAndJson) {
  for (const std::string name : {"two_sections", "three_types"}) {
    // Names the example in a failure, which the line number alone would not tell inside a loop.
    SCOPED_TRACE(name);
    put("raw.dat", stored(name + ".dat"));
    const ReportRun run = report({"raw.dat", "--csv", "out.csv", "--json", "out.json"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "") << "no table when an output file is asked for";
    EXPECT_EQ(bytes_of("out.csv"), stored(name + ".csv"));
    EXPECT_EQ(bytes_of("out.json"), stored(name + ".json"));
    // Checked apart from the comparison, since a stored file that was malformed itself would match
    // all the same.
    EXPECT_EQ(json_problem("out.json"), "");
  }
}

TEST_F(ReportExport, WithoutOutputsATableOfTestsAndOnRequestTheStations) {
  put("raw.dat", stored("three_types.dat"));
  // Totals are rounded from the exact sum, not added up from rounded stations: 2.7307 twice is
  // 5.4614, shown as 5.461, although each station shows 2.731.
  const std::string tests =
      "Test  Date              Type   Stations       Total  Unit           IOPS      Median     CV  Comment\n"
      "   1  1992-12-21 01:46  NIC           2       5.461  MB/s              -       2.731  0.000  NIC\n"
      "   2  1992-12-21 01:46  I/O           1       0.273  MB/s         66.667       0.273  0.000  I/O random, ratio 3\n"
      "   3  1992-12-21 01:46  CPU           1    2024.000  tasks/s           -    2024.000  0.000  CPU\n";
  EXPECT_EQ(report({"raw.dat"}).out, tests);
  // Choosing a test adds its stations below; the table of all tests stays as it was.
  EXPECT_EQ(report({"raw.dat", "--test", "1"}).out,
            tests +
                "\nStations of test 1: NIC Throughput, 1992-12-21 01:46:02, \"NIC\"\n"
                "Station         MB/s\n"
                "001            2.731\n"
                "A02            2.731\n"
                "Per station (2 with a number): min 2.731, median 2.731, max 2.731 MB/s; coefficient of variation "
                "0.000\n");
}

// Comments come from operators' keyboards and DOS code pages: JSON gets
// valid UTF-8 and escapes, CSV quotes what would split its cells.
TEST_F(ReportExport, TextIsEscapedForJsonAndQuotedForCsv) {
  using namespace std::string_literals;
  std::string raw = header("NIC Throughput") + "001\t100\t0\t400\t60\t0.00000\t0.15000\r\n";
  // The s suffix makes a std::string of the full length; as a plain literal the comment would end
  // at its zero byte. It holds an é in UTF-8 and two as single bytes of 0xE9.
  const std::string comment = "say \"hi\", back\\slash \x01\0 caf\xc3\xa9 \xe9t\xe9"s;
  // The 16 characters replaced are the whole default comment with its label. If the header's text
  // changes, find gives npos and replace throws std::out_of_range.
  raw.replace(raw.find("Comment    :\t c "), 16, "Comment    :\t " + comment + " ");
  put("raw.dat", raw);
  ASSERT_EQ(report({"raw.dat", "--csv", "out.csv", "--json", "out.json"}).code, 0);
  EXPECT_NE(bytes_of("out.json").find(R"("comment": "say \"hi\", back\\slash \u0001\u0000 caf)"
                                      "\xc3\xa9"
                                      R"( \u00e9t\u00e9",)"),
            std::string::npos)
      << bytes_of("out.json");
  // CSV keeps the comment's bytes unchanged apart from doubling its quotes.
  EXPECT_NE(bytes_of("out.csv").find(",\"say \"\"hi\"\", back\\slash \x01\0 caf\xc3\xa9 \xe9t\xe9\",NIC Throughput,"s),
            std::string::npos);
}

// The pattern needs two groups, which become the pair for each match. The regex is a named
// variable because the iterators refer to it for as long as the loop runs.
std::vector<std::pair<std::string, std::string>> all_matches(const std::string& text, const std::string& pattern) {
  std::vector<std::pair<std::string, std::string>> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    found.emplace_back((*it)[1], (*it)[2]);
  }
  return found;
}

// Sums that lose digits in 32-bit floating point, a throughput after blanks,
// one that is no number, a line without a tab and a line longer than one
// read: the JSON totals are those of the statistics file, test by test.
TEST_F(ReportExport, JsonTotalsAreTheStatisticsReportsTotals) {
  put("qxlparms.cfg", parameter_text({.user_name = "U", .lan_name = "L", .common_path = dir()}));
  const std::string nic = header("NIC Throughput");
  // In the first section 16777216 + 1 is rounded back to 16777216 as a float, twice, where exact
  // addition would give 16777218. The third section has a header and no stations, and the file
  // ends without a line break after the last station.
  put("raw.dat", nic + "001\t16777216\t0\t1\t1\t0\t0\r\n002\t1\t0\t1\t1\t0\t0\r\n003\t1\t0\t1\t1\t0\t0\r\n" + nic +
                     "001\t 21845334\t0\t1\t1\t0\t0\r\nno tab\r\n002\t12abc\r\n003\t777" + std::string(100, '\t') +
                     "5" + std::string(100, '\t') + "9\r\n" + nic + nic + "004\t33333333\t0\t1\t1\t0\t0");
  // These outlive a single test, so they are cleared lest a sum left by an earlier one enter the
  // statistics.
  latest_sum = 0.0f;
  latest_count = 0;
  ASSERT_EQ(produce_statistics(), 0);
  const auto statistics =
      all_matches(bytes_of("stat.dat"), "Total Throughput = (\\S+)\r\nNumber of Work Stations = (\\d+)");
  const ReportRun run = report({"raw.dat", "--json", "out.json"});
  EXPECT_EQ(run.code, 0);
  const auto exported =
      all_matches(bytes_of("out.json"), "\"totals\": \\{\"throughput\": (\\S+), \"stations\": (\\d+),");
  // The pairs are compared as text, so both outputs must also write their numbers in the same
  // form.
  EXPECT_EQ(exported, statistics);
  // Two empty lists would be equal as well; this makes sure that all four sections were found.
  ASSERT_EQ(exported.size(), 4u);
  EXPECT_EQ(exported[0].first, "16777216") << "each addition rounded to a float";
}

}  // namespace
