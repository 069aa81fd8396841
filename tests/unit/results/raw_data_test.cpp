#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/keyboard.h"
#include "results/raw_data.h"
#include "station/parameter_record.h"
#include "station/run_description.h"
#include "station/semaphores.h"
#include "support/fake_time.h"
#include "support/faulty_files.h"
#include "support/other_user.h"
#include "support/progress_record.h"
#include "support/temp_dir.h"
#include "support/temp_lan.h"

namespace {

class RawDataTest : public TempLan {
 protected:
  void SetUp() override {
    TempLan::SetUp();
    // Without a variance a collection does not wait; the tests of the wait set their own value
    // after this.
    test_parameters.variance_sec = 0;
  }
  // Splits at the line feed only, so each line keeps its CR and the expected strings can check it.
  std::vector<std::string> raw_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(bytes_of("raw.dat"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(RawDataTest, HeaderHoldsEveryLabelValueAndTrailingBlank) {
  // An empty comment still leaves the blank before it and the blank after it, while the test type
  // brings its own three trailing blanks and gets no further one.
  test_comment = "";
  test_type_name = "CPU Bandwidth   ";
  write_raw_data_header();
  const std::vector<std::string> lines = raw_lines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "@@@\r");
  // The asctime form has 24 characters; the CR makes 25.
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
  // The comparison starts at the third line, since the time in the second differs from run to run.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
}

TEST_F(RawDataTest, CollectsInStationOrderIgnoringCaseAndDeletesCaptures) {
  put("raw.dat", "earlier\r\n");
  // Planted out of order and in mixed case: a plain byte sort would give A02, B07, a01.
  put("yxzvqB07.x$x", "B07\t300\r\n");
  put("yxzvqa01.x$x", "a01\t100\r\n");
  put("yxzvqA02.x$x", "A02\t200\r\n");
  put("yxzvq1.x$x", "not a capture name\r\n");
  // The list is replaced, not added to, so an identifier from an earlier collection must vanish.
  std::vector<std::string> ids{"left from before"};
  EXPECT_EQ(collect_capture_files(&ids), 1);
  EXPECT_EQ(bytes_of("raw.dat"), "earlier\r\na01\t100\r\nA02\t200\r\nB07\t300\r\n");
  EXPECT_EQ(ids, (std::vector<std::string>{"a01", "A02", "B07"}));
  EXPECT_FALSE(exists("yxzvqB07.x$x"));
  EXPECT_FALSE(exists("yxzvqa01.x$x"));
  EXPECT_TRUE(exists("yxzvq1.x$x"));
}

// A variance written by hand may be 65535 s, with both locks held meanwhile.
TEST_F(RawDataTest, EscCutsTheVarianceWaitShortAndCollectsAtOnce) {
  test_parameters.variance_sec = 65535;
  put("yxzvq002.x$x", "002\t200\r\n");
  testing_support::FakeClock clock;
  // Key x at 5 s must be ignored and Esc at 7 s must end the wait, so the elapsed time has to fall
  // from 7000 up to just under 8000 ms, far from the 65535 s asked for.
  testing_support::ScriptedKeys keys(clock, {{clock.now_ms() + 5000, 'x'}, {clock.now_ms() + 7000, dos::key_esc}});
  EXPECT_EQ(collect_capture_files(), 1);
  EXPECT_LT(clock.now_ms() - 1'000'000, 8000);
  EXPECT_GE(clock.now_ms() - 1'000'000, 7000) << "another key ended the wait";
  EXPECT_EQ(bytes_of("raw.dat"), "002\t200\r\n");
}

// The line counts the variance down with the records come so far from the
// stations expected, by one listing of the common path a second.
TEST_F(RawDataTest, TheVarianceWaitCountsDownWithTheRecordsComeSoFar) {
  test_parameters.variance_sec = 5;
  put("yxzvq001.x$x", "001\t100\r\n");
  put("yxzvq009.x$x", "009\t900\r\n");  // a station the roster does not hold
  testing_support::FakeClock clock;
  const int64_t start = clock.now_ms();
  // The second record arrives once two seconds have passed, so the line changes from 1 of 3 to 2
  // of 3 at the moment it shows 3 s left.
  clock.after_sleep = [&](int64_t now) {
    if (now - start >= 2000 && !exists("yxzvq002.x$x")) put("yxzvq002.x$x", "002\t200\r\n");
  };
  testing_support::ProgressRecord record(clock);
  const std::vector<std::string> expected{"001", "002", "003"};
  // Station 003 never reports, yet the result is 1: the expected stations shape the progress line
  // and do not make a collection fail.
  EXPECT_EQ(collect_capture_files(nullptr, &expected), 1);
  EXPECT_EQ(record.texts(), (std::vector<std::string>{
                                "Records 1 of 3 expected; collecting in 5 s", "Records 1 of 3 expected; collecting in 4 s",
                                "Records 2 of 3 expected; collecting in 3 s", "Records 2 of 3 expected; collecting in 2 s",
                                "Records 2 of 3 expected; collecting in 1 s", ""}));

  // Without a roster, every record counts; without a variance, nothing is shown.
  clock.after_sleep = nullptr;
  test_parameters.variance_sec = 1;
  put("yxzvq004.x$x", "004\t400\r\n");
  collect_capture_files();
  test_parameters.variance_sec = 0;
  put("yxzvq005.x$x", "005\t500\r\n");
  collect_capture_files();
  // The last two texts must be those of the one-second wait; anything shown by the later
  // collection without a variance would stand after them and fail the comparison.
  const std::vector<std::string> texts = record.texts();
  EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
            (std::vector<std::string>{"Records 1; collecting in 1 s", ""}));
}

TEST_F(RawDataTest, CaptureLinesAreCopiedWholeAndEnded) {
  using namespace std::string_literals;
  // The rows with NUL bytes need the s suffix, as a string built from a plain literal would end at
  // the first NUL.
  const struct {
    const char* what;
    std::string capture, appended;
  } cases[] = {
      {"longer than a line read", "001\t" + std::string(200, 'x') + "\r\n", "001\t" + std::string(200, 'x') + "\r\n"},
      {"holding NUL bytes", "001\t1\0\0x\r\n"s, "001\t1\0\0x\r\n"s},
      {"without its line end", "001\t100", "001\t100\r\n"},
  };
  for (const auto& c : cases) {
    // Emptied for each row, because a collection appends to what is there.
    put("raw.dat", "");
    put("yxzvq001.x$x", c.capture);
    // A second capture follows each odd one, so a lost line end would show as two records run
    // together.
    put("yxzvq002.x$x", "002\t200\r\n");
    EXPECT_EQ(collect_capture_files(), 1) << c.what;
    EXPECT_EQ(bytes_of("raw.dat"), c.appended + "002\t200\r\n") << c.what;
  }
}

// Names made by hand: one holding a backslash is one file, bytes over 127
// sort after digits, and a link is not a capture file, wherever it points.
TEST_F(RawDataTest, CollectsOddNamesAsListedAndNoLinks) {
  testing_support::TempDir outside;
  outside.write("secret", "not for raw.dat\r\n");
  // The link has a capture's name and would sort first, so had it been followed, its target's text
  // would open raw.dat.
  std::filesystem::create_symlink(outside.file("secret"), dir() + "/yxzvq000.x$x");
  // Compared as signed characters these bytes would be negative and sort before 001; the expected
  // order has them last.
  put("yxzvq\xe9\xe9\xe9.x$x", "high\r\n");
  // Z, the backslash and 9 are the three characters of the station part, so the name is a valid
  // capture name.
  put("yxzvqZ\\9.x$x", "backslash\r\n");
  put("yxzvq001.x$x", "001\r\n");
  EXPECT_EQ(collect_capture_files(), 1);
  EXPECT_EQ(bytes_of("raw.dat"), "001\r\nbackslash\r\nhigh\r\n");
  EXPECT_FALSE(exists("yxzvqZ\\9.x$x"));
  // The target must be neither collected nor removed through the link.
  EXPECT_EQ(outside.read("secret"), "not for raw.dat\r\n");
}


TEST_F(RawDataTest, NoCaptureFileAppendsNothing) {
  put("raw.dat", "header\r\n");
  EXPECT_EQ(collect_capture_files(), 0);
  EXPECT_EQ(bytes_of("raw.dat"), "header\r\n");
}

TEST_F(RawDataTest, ACommonPathGoneIsToldAsSuch) {
  // Only the common path is moved away; raw.dat stays in place and must not change.
  test_parameters.common_path = dir() + "/gone";
  put("raw.dat", "header\r\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(collect_capture_files(), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Common path " + dir() + "/gone\nis not there"), std::string::npos) << told;
  // A missing directory must not be reported as one that merely holds no captures.
  EXPECT_EQ(told.find("No Test Files collected!"), std::string::npos) << told;
  EXPECT_EQ(bytes_of("raw.dat"), "header\r\n");
}

// A capture record is a few lines written during the test. A file older than
// the test's selection (an earlier test's record, or one planted with an old
// date) or larger than a record can be stays where it is, untouched, and is
// named after every collection until its station's next record replaces it.
TEST_F(RawDataTest, CapturesOlderThanTheSelectionOrTooLargeAreLeftAndNamed) {
  put("yxzvq001.x$x", "001\t100\r\n");
  const std::string older = lan->file("yxzvq001.x$x");
  // The date is set back before the selection is posted, so this capture is older than the test,
  // while the three written below are newer.
  const auto earlier_test = std::filesystem::last_write_time(older) - std::chrono::minutes(5);
  std::filesystem::last_write_time(older, earlier_test);
  ASSERT_EQ(post_test_selection(test_nic), 1);
  const std::string large(capture_size_limit + 1, 'x');
  // Four characters before the filler and two after it make exactly capture_size_limit bytes, the
  // largest record still taken; the one above is a single byte over.
  const std::string largest = "004\t" + std::string(capture_size_limit - 6, '4') + "\r\n";
  put("yxzvq002.x$x", large);
  put("yxzvq003.x$x", "003\t300\r\n");
  put("yxzvq004.x$x", largest);
  // The first pass collects 003 and 004, the second finds nothing new. Both return 0 and name the
  // same two files, so a file left behind is reported again each time.
  for (int collection = 1; collection <= 2; ++collection) {
    SCOPED_TRACE(collection);
    EXPECT_EQ(collect_capture_files(), 0);
    EXPECT_EQ(captures_left_lines(), "Older than this test: yxzvq001.x$x\nLarger than 64 KiB: yxzvq002.x$x\n");
  }
  // After two passes each good record stands here once.
  EXPECT_EQ(bytes_of("raw.dat"), "003\t300\r\n" + largest);
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t100\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(older), earlier_test);
  EXPECT_EQ(bytes_of("yxzvq002.x$x"), large);
}

// Nothing but a regular file can be cut back; a FIFO would also block the
// open. Nor is raw data appended through another user's link, or to their file.
TEST_F(RawDataTest, ARawDataFileThatIsNoRegularFileOfThisUserIsNotOpened) {
  testing_support::TempDir outside;
  outside.write("mine", "this user's own file\n");
  const std::string raw = lan->file("raw.dat");
  const struct {
    const char* what;
    // Called inside the loop, after the previous row's file is removed, because all rows use the
    // same name.
    std::function<bool()> plant;
    bool by_other_user;
  } cases[] = {
      {"a FIFO", [&] { return ::mkfifo(raw.c_str(), 0600) == 0; }, false},
      {"another user's link", [&] { return testing_support::link_as_nobody(outside.file("mine"), raw); }, true},
      {"another user's file", [&] { return testing_support::file_as_nobody(raw, "theirs\n"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.by_other_user && !testing_support::can_act_as_nobody()) continue;  // needs root
    std::filesystem::remove(raw);
    ASSERT_TRUE(c.plant());
    put("yxzvq001.x$x", "001\t100\r\n");
    write_raw_data_header();  // left out, as when the file cannot be opened
    // The exit happens in the child process, but its file changes would be visible here, so the
    // next check proves that the capture outlived the failed collection.
    EXPECT_EXIT(collect_capture_files(), testing::ExitedWithCode(255), "\nSummary data file raw.dat Open Failure\n");
    EXPECT_TRUE(exists("yxzvq001.x$x"));
  }
  EXPECT_EQ(outside.read("mine"), "this user's own file\n");
  // The expectation below needs the file planted by the last row, so it is reached only if the
  // rows of the other user have run.
  SKIP_IF_OTHER_USER_ROWS_LEFT_OUT();
  EXPECT_EQ(bytes_of("raw.dat"), "theirs\n");
}

// The file system holding raw.dat runs out part-way through an append.
using RawDataOnAFullDisk = RawDataTest;

TEST_F(RawDataOnAFullDisk, AHeaderThatDoesNotFitIsCutBackAndEndsTheProgram) {
  const std::string earlier(3000, 'e');
  put("raw.dat", earlier);
  testing_support::FaultyFiles disk;
  disk.fill_after("raw.dat", 100);
  EXPECT_EXIT(write_raw_data_header(), testing::ExitedWithCode(255), "\nSummary data file raw.dat Write Failure\n");
  EXPECT_EQ(bytes_of("raw.dat"), earlier);
}

TEST_F(RawDataOnAFullDisk, ARecordThatDoesNotFitIsCutBackAndItsCaptureStays) {
  const std::string first = "001\t100\r\n";
  const std::string second = "002\t200\t" + std::string(5000, 'x') + "\r\n";  // more than a page
  put("yxzvq001.x$x", first);
  put("yxzvq002.x$x", second);
  const std::string earlier(3000, 'e');
  put("raw.dat", earlier);
  testing_support::FaultyFiles disk;
  disk.fill_after("raw.dat", first.size() + 50);
  EXPECT_EXIT(collect_capture_files(), testing::ExitedWithCode(255), "\nSummary data file raw.dat Write Failure\n");
  EXPECT_EQ(bytes_of("raw.dat"), earlier + first);
  EXPECT_FALSE(exists("yxzvq001.x$x"));
  EXPECT_EQ(bytes_of("yxzvq002.x$x"), second);
}

}  // namespace
