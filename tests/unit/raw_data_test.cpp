/*
 * Checks the raw data file from both sides that write it: the header put in front of a test's
 * records, and the collecting of the stations' capture files behind it. Each test sets globals or
 * puts files in a temporary LAN directory, calls one function and compares the bytes of raw.dat,
 * line ends included.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "coord/test_run_state.h"
#include "params/test_parameters.h"
#include "results/raw_data.h"
#include "support/temp_dir.h"
#include "support/temp_lan.h"

namespace {

class RawDataTest : public TempLan {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that nothing it does can overwrite the variance the expected
    // header shows.
    TempLan::SetUp();
    test_parameters.variance_sec = 0;
  }
  std::vector<std::string> raw_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(bytes_of("raw.dat"));
    // getline removes only the line feed, so each line keeps its carriage return for the tests to
    // check.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(RawDataTest, HeaderHoldsEveryLabelValueAndTrailingBlank) {
  test_comment = "";
  // The three trailing blanks belong to the value. The header adds none after this one, while an
  // empty comment still gets a blank on either side.
  test_type_name = "CPU Bandwidth   ";
  write_raw_data_header();
  const std::vector<std::string> lines = raw_lines();
  // Separator, date and the 18 lines compared below. It is an ASSERT because the lines are indexed
  // next.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "@@@\r");
  // asctime's 24 characters without its newline, plus the carriage return.
  EXPECT_EQ(lines[1].size(), 25u) << "asctime form, CR before the line end";
  const std::vector<std::string> expected = {
      "User Name  :\t User Name \r",
      "LAN Tested :\t LAN Name \r",
      "Test File  :\t 512 kb\r",
      "IO Blocks  :\t 1 b\r",
      "Do Writes  :\t Y \r",
      "Sequential :\t Y \r",
      "R/W Ratio  :\t 1 \r",
      "NT Blocks  :\t 4096 b\r",
      "Test Length:\t 1 minutes\r",
      "Variance   :\t 0 seconds\r",
      "Blank Int. :\t 20 minutes\r",
      "Common Path:\t " + dir() + " \r",
      "Data File  :\t raw.dat \r",
      "Batch File :\t batch.dat \r",
      "Stats File :\t stat.dat \r",
      "Comment    :\t  \r",
      "Test Type  :\t CPU Bandwidth   \r",
      "@@@\r",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
}

TEST_F(RawDataTest, CollectsInStationOrderIgnoringCaseAndDeletesCaptures) {
  put("raw.dat", "earlier\r\n");
  put("yxzvqB07.x$x", "B07\t300\r\n");
  put("yxzvqa01.x$x", "a01\t100\r\n");
  put("yxzvqA02.x$x", "A02\t200\r\n");
  put("yxzvq1.x$x", "not a capture name\r\n");
  // The result says that something was collected, not how many files: three of them still give 1.
  // By plain byte order A02 and B07 would come before a01.
  EXPECT_EQ(collect_capture_files(), 1);
  EXPECT_EQ(bytes_of("raw.dat"), "earlier\r\na01\t100\r\nA02\t200\r\nB07\t300\r\n");
  EXPECT_FALSE(exists("yxzvqB07.x$x"));
  EXPECT_FALSE(exists("yxzvqa01.x$x"));
  EXPECT_TRUE(exists("yxzvq1.x$x"));
}

// Names made by hand: one holding a backslash is one file, bytes over 127
// sort after digits, and a link is not a capture file, wherever it points.
TEST_F(RawDataTest, CollectsOddNamesAsListedAndNoLinks) {
  testing_support::TempDir outside;
  outside.write("secret", "not for raw.dat\r\n");
  // The link's name has the right form and would sort first, so following it would put its text at
  // the front of raw.dat.
  std::filesystem::create_symlink(outside.file("secret"), dir() + "/yxzvq000.x$x");
  // Bytes compared as signed characters would be negative here and sort before the digits.
  put("yxzvq\xe9\xe9\xe9.x$x", "high\r\n");
  put("yxzvqZ\\9.x$x", "backslash\r\n");
  put("yxzvq001.x$x", "001\r\n");
  EXPECT_EQ(collect_capture_files(), 1);
  EXPECT_EQ(bytes_of("raw.dat"), "001\r\nbackslash\r\nhigh\r\n");
  // The name with the backslash has to be found twice, once for reading and once for deleting.
  EXPECT_FALSE(exists("yxzvqZ\\9.x$x"));
  EXPECT_EQ(outside.read("secret"), "not for raw.dat\r\n");
}

TEST_F(RawDataTest, LongRecordLinesAreCopiedWhole) {
  const std::string line(200, 'x');
  put("yxzvq001.x$x", "001\t" + line + "\r\n");
  EXPECT_EQ(collect_capture_files(), 1);
  EXPECT_EQ(bytes_of("raw.dat"), "001\t" + line + "\r\n");
}

TEST_F(RawDataTest, NoCaptureFileAppendsNothing) {
  put("raw.dat", "header\r\n");
  EXPECT_EQ(collect_capture_files(), 0);
  EXPECT_EQ(bytes_of("raw.dat"), "header\r\n");
}

}  // namespace
