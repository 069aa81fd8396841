#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loads/load_run.h"
#include "results/raw_data.h"
#include "results/series_collection.h"
#include "station/load_series.h"
#include "station/station_identity.h"
#include "support/small_disk.h"
#include "support/temp_lan.h"

namespace {

constexpr int64_t instant = 1'798'212'243'000'000'000;

std::string series_of(const std::string& id, int64_t of_instant, std::size_t seconds = 2) {
  LoadSeries series;
  series.station = id;
  series.instant_ns = of_instant;
  series.from_instant = true;
  series.end_ns = static_cast<int64_t>(seconds) * 1'000'000'000;
  for (std::size_t s = 0; s < seconds; ++s) series.bins.push_back({series_bin_of(static_cast<int64_t>(s)), 4096, 0, 1, 90'000, 90'000});
  return series_text(series);
}

std::string with_dos_line_ends(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

class SeriesCollectionTest : public TempLan {
 protected:
  const RawHeaderKey header{1234, "Fri Dec 25 15:33:02 2026"};
};

// Each collected station's series of this test, in the stations' order,
// under the header's key; one broken, cut short or of another test is left
// out, and every series file goes.
TEST_F(SeriesCollectionTest, SeriesOfTheTestAreKeptInStationOrderUnderTheHeadersKey) {
  put("raw.dat.series", "earlier\r\n");
  put("yxzvqB07.ser", with_dos_line_ends(series_of("B07", instant)));
  put("yxzvqa01.ser", with_dos_line_ends(series_of("a01", instant, 3)));
  put("yxzvqA02.ser", with_dos_line_ends(series_of("A02", instant - 120'000'000'000)));  // late to the test before
  const std::string whole = with_dos_line_ends(series_of("C03", instant));
  put("yxzvqC03.ser", whole.substr(0, whole.size() - 10));                               // cut short
  put("yxzvqE05.ser", with_dos_line_ends(series_of("E05", instant)));                    // its record was not collected
  const std::vector<std::string> collected = {"a01", "A02", "B07", "C03", "D04"};
  const SeriesCollection collection = collect_series_files(header, collected, instant);
  EXPECT_FALSE(collection.write_failed);
  EXPECT_EQ(collection.stations, (std::vector<std::string>{"a01", "B07"}));
  EXPECT_EQ(bytes_of("raw.dat.series"), "earlier\r\n@@@\t1234\tFri Dec 25 15:33:02 2026\r\n" +
                                            with_dos_line_ends(series_of("a01", instant, 3) + series_of("B07", instant)));
  for (const char* gone : {"yxzvqB07.ser", "yxzvqa01.ser", "yxzvqA02.ser", "yxzvqC03.ser"}) EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(exists("yxzvqE05.ser"));
}

class SeriesFilesOnAFullDisk : public SeriesCollectionTest {
 protected:
  void SetUp() override {
    SeriesCollectionTest::SetUp();
    disk.emplace(dir());
    SKIP_UNLESS_MOUNTED(*disk);
  }
  void TearDown() override {
    disk.reset();
    SeriesCollectionTest::TearDown();
  }
  std::optional<testing_support::SmallDisk> disk;
};

// A station's series file and the coordinator's series file are whole or not there.
TEST_F(SeriesFilesOnAFullDisk, ASeriesThatDoesNotFitLeavesNoPartOfIt) {
  const std::string earlier(testing_support::SmallDisk::leaving_room(40), 'e');
  put("raw.dat.series", earlier);
  put("yxzvq001.ser", "an older run's series\r\n");
  // A second name of a file that stays: collecting it frees no room.
  put("kept", with_dos_line_ends(series_of("002", instant, 100)));
  std::filesystem::create_hard_link(lan->file("kept"), lan->file("yxzvq002.ser"));
  disk->fill();
  station_identity.station_id = "001";
  LoadRun run;
  run.instant_ns = instant;
  run.series.begin(0, 0, true, 0);
  for (int64_t second = 0; second < 1000; ++second) run.series.tasks_counted(second * 1'000'000'000, static_cast<uint64_t>(second));
  run.series.finish(run.reads, run.writes);
  EXPECT_FALSE(write_series_file(run));
  EXPECT_FALSE(exists("yxzvq001.ser")) << "an older run's series is not left to be taken for this one's";
  disk->fill();  // the page the older file held

  const SeriesCollection collection = collect_series_files(header, std::vector<std::string>{"002"}, instant);
  EXPECT_TRUE(collection.write_failed);
  EXPECT_EQ(bytes_of("raw.dat.series"), earlier);
}

}  // namespace
