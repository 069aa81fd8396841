/*
 * Checks how the raw data file is totalled, section by section, into the statistics file, and how
 * a run takes and gives back its two locks. A section is a header between two @@@ lines followed
 * by records of station ID, tab and throughput. Good runs are compared byte for byte with the
 * expected file. Failed runs must free the locks they took, and keep an old statistics file where
 * there was one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/keys.h"
#include "results/statistics.h"
#include "support/fake_time.h"
#include "support/small_disk.h"
#include "support/station_fixture.h"
#include "support/temp_lan.h"

namespace {

namespace key = ui::key;
namespace fs = std::filesystem;

const std::string header = "@@@\r\nMon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n@@@\r\n";
// What the statistics file carries over from a header: its lines without the two markers.
const std::string header_copy = "Mon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n";

class StatisticsTest : public TempLan {
 protected:
  void SetUp() override {
    TempLan::SetUp();
    // These globals outlive a run, and a run without records leaves them alone, so an earlier
    // test's totals must be cleared.
    latest_sum = 0.0f;
    latest_count = 0;
    // Names the test's own directory, and raw.dat and stat.dat as the files a run reads and
    // writes.
    put("qxlparms.cfg", "U\r\nL\r\n512\r\n1\r\n1\r\n1\r\n1\r\n4096\r\n1\r\n20\r\n20\r\n" + dir() +
                            "\r\nraw.dat\r\nbatch.dat\r\nstat.dat\r\nQX Dezo(tm) Tessaron(tm) Version 2.10\r\n");
  }
};

// The number after the first tab counts, with or without a blank before it; a later field is
// ignored, and a line without a tab is neither added nor counted. Two blank lines part the
// sections, with none after the last. The latest totals are the last section's, 30 from 2
// stations.
TEST_F(StatisticsTest, TotalsEverySection) {
  put("raw.dat", "ignored before the first marker\r\n" + header + "001\t100\t0\r\n002\t200\r\n003\t 300\r\n" +
                     header + "001\t10\r\nno tab here\r\n002\t20\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 600\r\nNumber of Work Stations = 3\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 30\r\nNumber of Work Stations = 2\r\n");
  EXPECT_EQ(latest_sum, 30.0f);
  EXPECT_EQ(latest_count, 2);
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_FALSE(exists("evalopt.sem"));
}

// Each record read takes 100 ms here, as over a slow link: the two locks of
// the run are stamped meanwhile, not left to look like a dead station's.
TEST_F(StatisticsTest, ALongReadKeepsItsLocksStamped) {
  std::string records;
  for (int i = 0; i < 1000; ++i) records += "001\t1\r\n";
  put("raw.dat", header + records);
  testing_support::FakeClock clock;
  // File times come from the real clock, while the fake one drives the program's own timing.
  const auto age_of = [this](const char* name) {
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - fs::last_write_time(lan->file(name)))
        .count();
  };
  bool aged = false;
  bool stamped_again = false;
  clock.at_reading = [&] {
    // Readings also happen while the locks are not both there, and asking for the time of a
    // missing file would throw.
    if (!exists("statopt.sem") || !exists("evalopt.sem")) return;
    if (!aged) {
      // Moves both stamps two minutes back, once. New locks would look fresh anyway, so an age
      // under 5 seconds later on can only come from a new stamp.
      for (const char* name : {"statopt.sem", "evalopt.sem"})
        fs::last_write_time(lan->file(name), fs::file_time_type::clock::now() - std::chrono::minutes(2));
      aged = true;
      clock.ms_per_reading = 100;
    } else if (age_of("statopt.sem") < 5 && age_of("evalopt.sem") < 5) {
      stamped_again = true;
    }
  };
  produce_statistics();
  // Fails if no clock reading happened while both locks were held, in which case nothing would
  // have been tested.
  EXPECT_TRUE(aged);
  EXPECT_TRUE(stamped_again) << "the locks went unstamped through the read";
  EXPECT_EQ(latest_count, 1000);
}

// An empty section is written with zero totals but does not replace the latest ones, so 7 from 1
// station outlasts both empty sections.
TEST_F(StatisticsTest, EmptySectionsAndTheLatestTotalsBetweenRuns) {
  put("raw.dat", header + "001\t7\r\n" + header + header);
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 7\r\nNumber of Work Stations = 1\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n");
  EXPECT_EQ(latest_count, 1) << "the last section that had records";

  // Without a marker there is no section: the statistics file ends up empty, and the latest totals
  // stay.
  put("raw.dat", "no marker at all\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), "");
  EXPECT_EQ(latest_sum, 7.0f);
}

TEST_F(StatisticsTest, RefusedRunsLeaveNoSemaphoreOfTheirOwn) {
  produce_statistics();  // no raw data file
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_FALSE(exists("evalopt.sem"));
  EXPECT_FALSE(exists("stat.dat"));

  put("raw.dat", header);
  // Makes the evaluation lock another station's. The run must give up, leave that file alone and
  // keep no statistics lock.
  put("evalopt.sem");
  produce_statistics();
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_TRUE(exists("evalopt.sem")) << "held by another station";
  EXPECT_FALSE(exists("stat.dat"));
}

// "@@@" opens or closes a header only as a whole line: neither a line that
// begins with it nor the tail of a line longer than one read shifts the
// sections of the good file after them.
TEST_F(StatisticsTest, StrayMarkersBeforeTheFileDoNotShiftItsSections) {
  // Were the long line read 80 characters at a time, the second read would return just the marker
  // and its line end, like a marker line of its own.
  put("raw.dat", "@@@\tstation @@@ 5\r\n" + std::string(80, 'g') + "@@@\r\n" + header + "001\t100\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 100\r\nNumber of Work Stations = 1\r\n");
}

TEST_F(StatisticsTest, LinesHoldingNulBytesKeepTheirEnds) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL bytes, where a plain literal would stop at the first. The one after
  // 100 must not swallow the line end, or the next record's 20 would be missing from 120.
  put("raw.dat", "@@@\r\nComment    :\t a\0b \r\n@@@\r\n001\t100\0\r\n002\t20\r\n"s);
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"),
            "Comment    :\t a\0b \r\nTotal Throughput = 120\r\nNumber of Work Stations = 2\r\n"s);
}

// A failed run keeps the statistics file it found, says so and frees both locks.
class StatisticsFailure : public StationFixture {
 protected:
  // Seven characters, the length of "Aborted".
  std::string state_field() const { return text_at(61, 19, 7); }
  // Expects the test to have written "old statistics" to stat.dat before the run, and exactly one
  // message since acknowledged was last cleared.
  void expect_aborted_with(const std::string& message) const {
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"), as_shown(message)));
    EXPECT_EQ(state_field(), "Aborted");
    EXPECT_FALSE(exists("statopt.sem"));
    EXPECT_FALSE(exists("evalopt.sem"));
    EXPECT_EQ(bytes_of("stat.dat"), "old statistics\r\n");
  }
};

// A directory or a FIFO under the raw data file's name gets the same message as no file at all.
TEST_F(StatisticsFailure, RawDataThatIsNoRegularFileIsMissingRawData) {
  write_file("stat.dat", "old statistics\r\n");
  std::filesystem::create_directory(temp_dir().file("raw.dat"));
  produce_statistics();
  expect_aborted_with("\nNo raw data found for statistics\n");

  // Messages add up over runs, and the check wants exactly one.
  acknowledged.clear();
  std::filesystem::remove(temp_dir().file("raw.dat"));
  ASSERT_EQ(::mkfifo(temp_dir().file("raw.dat").c_str(), 0600), 0);
  produce_statistics();  // a FIFO without a writer would block an open for reading
  expect_aborted_with("\nNo raw data found for statistics\n");
}

TEST_F(StatisticsFailure, AFullDiskKeepsTheOldStatisticsFile) {
  testing_support::SmallDisk disk(directory());
  SKIP_UNLESS_MOUNTED(disk);
  write_parameter_file(0, 0, 20);
  write_file("raw.dat", header + "001\t100\r\n");
  write_file("stat.dat", "old statistics\r\n");
  // Comes last, while the files above still fit; from here on the new statistics find no room.
  disk.fill();
  press({key::alt('f'), 's'});  // the menu item, whose "Done" must not cover the failure
  expect_aborted_with("\nWrite of statistics file stat.dat failed\n");
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{".filler", "qxlparms.cfg", "raw.dat", "stat.dat"}))
      << "no temporary file is left";
}

}  // namespace
