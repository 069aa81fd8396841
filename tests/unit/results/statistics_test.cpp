#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/keys.h"
#include "results/statistics.h"
#include "support/lock_holders.h"
#include "support/fake_time.h"
#include "support/faulty_files.h"
#include "support/other_user.h"
#include "support/parameter_text.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"
#include "support/temp_lan.h"

namespace {

namespace key = ui::key;
namespace fs = std::filesystem;

const std::string header = "@@@\r\nMon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n@@@\r\n";
const std::string header_copy = "Mon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n";

class StatisticsTest : public TempLan {
 protected:
  void SetUp() override {
    TempLan::SetUp();
    latest_sum = 0.0f;
    latest_count = 0;
    put("qxlparms.cfg", parameter_text({.user_name = "U", .lan_name = "L", .common_path = dir()}));
  }
};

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

// The throughput after the first tab is read as strtod reads it, whatever
// follows the digits: a quick reading of plain decimals must agree with it.
TEST_F(StatisticsTest, ThroughputsAreReadAsStrtodReadsThem) {
  const std::string texts[] = {"21845333\t0", "0.1", "2.50\t9", "12e2", "0x10", "1.", ".5", " 7",
                               "1234567890123456", "5abc", "3.25.5", "007", "99999.99999"};
  std::string records;
  float expected = 0.0f;
  for (const std::string& text : texts) {
    records += "001\t" + text + "\r\n";
    expected = static_cast<float>(static_cast<double>(expected) + std::strtod(text.c_str(), nullptr));
  }
  put("raw.dat", header + records);
  produce_statistics();
  EXPECT_EQ(latest_sum, expected);
  EXPECT_EQ(latest_count, static_cast<int>(std::size(texts)));
}

// Each record read takes 100 ms here, as over a slow link: the two locks of
// the run are stamped meanwhile, not left to look like a dead station's.
TEST_F(StatisticsTest, ALongReadKeepsItsLockMarksStamped) {
  std::string records;
  for (int i = 0; i < 1000; ++i) records += "001\t1\r\n";
  put("raw.dat", header + records);
  testing_support::FakeClock clock;
  const auto age_of = [this](const std::string& name) {
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - fs::last_write_time(lan->file(name)))
        .count();
  };
  bool aged = false;
  bool stamped_again = false;
  std::string marks[2];
  clock.at_reading = [&] {
    if (!exists("statopt.sem") || !exists("evalopt.sem")) return;
    if (!aged) {
      marks[0] = testing_support::lock_mark_of(dir(), "statopt.sem");
      marks[1] = testing_support::lock_mark_of(dir(), "evalopt.sem");
      for (const std::string& mark : marks)
        fs::last_write_time(lan->file(mark), fs::file_time_type::clock::now() - std::chrono::minutes(2));
      aged = true;
      clock.ms_per_reading = 100;
    } else if (age_of(marks[0]) < 5 && age_of(marks[1]) < 5) {
      stamped_again = true;
    }
  };
  produce_statistics();
  EXPECT_TRUE(aged);
  EXPECT_TRUE(stamped_again) << "the locks went unstamped through the read";
  EXPECT_EQ(latest_count, 1000);
}

TEST_F(StatisticsTest, EmptySectionsAndTheLatestTotalsBetweenRuns) {
  put("raw.dat", header + "001\t7\r\n" + header + header);
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 7\r\nNumber of Work Stations = 1\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n");
  EXPECT_EQ(latest_count, 1) << "the last section that had records";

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
  put("raw.dat", "@@@\tstation @@@ 5\r\n" + std::string(80, 'g') + "@@@\r\n" + header + "001\t100\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 100\r\nNumber of Work Stations = 1\r\n");
}

TEST_F(StatisticsTest, LinesHoldingNulBytesKeepTheirEnds) {
  using namespace std::string_literals;
  put("raw.dat", "@@@\r\nComment    :\t a\0b \r\n@@@\r\n001\t100\0\r\n002\t20\r\n"s);
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"),
            "Comment    :\t a\0b \r\nTotal Throughput = 120\r\nNumber of Work Stations = 2\r\n"s);
}

// A failed run keeps the statistics file it found, says so and frees both locks.
class StatisticsFailure : public StationFixture {
 protected:
  std::string state_field() const { return text_at(61, 19, 7); }
  void expect_aborted_with(const std::string& message) const {
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"), as_shown(message)));
    EXPECT_EQ(state_field(), "Aborted");
    EXPECT_FALSE(exists("statopt.sem"));
    EXPECT_FALSE(exists("evalopt.sem"));
    EXPECT_EQ(bytes_of("stat.dat"), "old statistics\r\n");
  }
};

// Both names come from the parameter file that any user of the common path
// may write: one that leads out of this directory or to a hidden file, or a
// place that holds a link, no plain file or another user's file, is refused
// before any lock is taken, and nothing is read through it.
TEST_F(StatisticsFailure, NamesAndPlacesOfItsFilesAreRefusedFirst) {
  const bool as_other_user = testing_support::can_act_as_nobody();
  testing_support::TempDir outside;
  outside.write("secret", header + "001\t100\r\n");
  write_file("stat.dat", "old statistics\r\n");
  const std::string raw = temp_dir().file("raw.dat");
  const std::string plain = "only a plain name in this directory, without drive,\npath or leading dot\n";
  const std::string place = "its place holds a link, no plain file, or a file\nof another user\n";
  const struct {
    std::string raw_name, stats_name;
    std::function<bool()> plant;  // what stands at raw.dat
    std::string message;
    bool by_other_user = false;
  } cases[] = {
      {"..\\raw.dat", "stat.dat", {}, "\nData File ..\\raw.dat refused:\n" + plain},
      {"raw.dat", "C:ws.id", {}, "\nStats File C:ws.id refused:\n" + plain},
      {"raw.dat", ".profile", {}, "\nStats File .profile refused:\n" + plain},
      {"/etc/x", "stat.dat", {}, "\nData File /etc/x refused:\n" + plain},
      {"raw.dat", "stat.dat", [&] { return std::filesystem::create_directory(raw); },
       "\nData File raw.dat refused:\n" + place},
      {"raw.dat", "stat.dat", [&] { return ::mkfifo(raw.c_str(), 0600) == 0; }, "\nData File raw.dat refused:\n" + place},
      {"raw.dat", "stat.dat", [&] { return testing_support::link_as_nobody(outside.file("secret"), raw); },
       "\nData File raw.dat refused:\n" + place, true},
      {"raw.dat", "stat.dat", [&] { return testing_support::file_as_nobody(raw, header); },
       "\nData File raw.dat refused:\n" + place, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.by_other_user && !as_other_user) continue;  // needs root, as the cases above do not
    acknowledged.clear();
    std::filesystem::remove_all(raw);
    if (c.plant) {
      ASSERT_TRUE(c.plant());
    }
    write_parameter_file(0, 0, 20, c.raw_name, c.stats_name);
    produce_statistics();
    expect_aborted_with(c.message);
  }
  EXPECT_EQ(outside.read("secret"), header + "001\t100\r\n");
  SKIP_IF_OTHER_USER_ROWS_LEFT_OUT();
}

// The file server fails a read part-way through raw.dat: what was read is
// no statistics of the file. The old statistics file stays, the error is
// shown, and the latest totals are those before the run.
TEST_F(StatisticsFailure, ARawDataFileWhoseReadFailsKeepsTheOldStatistics) {
  write_file("stat.dat", "old statistics\r\n");
  const std::string readable = header + "001\t100\r\n" + header;
  write_file("raw.dat", readable + "002\t200\r\n" + std::string(4096, 'x'));
  testing_support::FaultyFiles failing;
  failing.fail_reads_after("raw.dat", readable.size());
  latest_sum = 7.0f;
  latest_count = 1;
  produce_statistics();
  expect_aborted_with("\nRead of raw data file raw.dat failed\n");
  EXPECT_EQ(latest_sum, 7.0f);
  EXPECT_EQ(latest_count, 1);
}

TEST_F(StatisticsFailure, AFullDiskKeepsTheOldStatisticsFile) {
  write_parameter_file(0, 0, 20);
  write_file("raw.dat", header + "001\t100\r\n");
  write_file("stat.dat", "old statistics\r\n");
  testing_support::FaultyFiles disk;
  disk.fill_after("*", 0);
  press({key::alt('f'), 's'});  // the menu item, whose "Done" must not cover the failure
  expect_aborted_with("\nWrite of statistics file stat.dat failed\n");
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{"qxlparms.cfg", "raw.dat", "stat.dat"}))
      << "no temporary file is left";
}

}  // namespace
