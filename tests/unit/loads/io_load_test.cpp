#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "loads/io_load.h"
#include "loads/random64.h"
#include "platform/ui/keys.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "support/fake_time.h"
#include "support/faulty_files.h"
#include "support/other_user.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"

namespace {

class IoLoad : public StationFixture {
 protected:
  void use_pattern(int sequential, int do_writes, int ratio, uint32_t file_kb, uint32_t block) {
    test_parameters.sequential = static_cast<uint16_t>(sequential);
    test_parameters.do_writes = static_cast<uint16_t>(do_writes);
    test_parameters.rw_ratio = static_cast<uint16_t>(ratio);
    test_parameters.io_file_size_kb = file_kb;
    test_parameters.io_block_size = block;
  }
  // The test file as built, then given these bytes in place, so that the
  // main test opens the very file the build made.
  void build_test_file(std::string_view bytes) {
    make_io_test_file();
    write_file("iot001.x$x", bytes);
  }
  // A test file of 'x' bytes, and a second name for it that outlives the
  // test's deletion, so the blocks written can be seen afterwards.
  void use_marked_file(std::size_t bytes) {
    build_test_file(std::string(bytes, 'x'));
    std::filesystem::create_hard_link(temp_dir().file("iot001.x$x"), temp_dir().file("kept.bin"));
  }
  // The offsets of the blocks written: the zero bytes of the kept file.
  std::string written_map(std::size_t unit) const {
    const std::string kept = bytes_of("kept.bin");
    std::string map;
    for (std::size_t at = 0; at < kept.size(); at += unit) map += kept[at] == '\0' ? 'w' : '.';
    return map;
  }
  std::string test_field() const { return text_at(39, 19, 19); }
  std::string state_field() const { return text_at(61, 19, 16); }
};

TEST(Random64, SeedOneGivesTheSameSequenceOnEveryStation) {
  Random64 random(1);
  EXPECT_EQ(random.next(), 1481765933u);
  EXPECT_EQ(random.next(), 1085377743u);
  EXPECT_EQ(random.next(), 1270216262u);
}

TEST_F(IoLoad, BuildingMakesTheFileAndReportsBuilt) {
  use_pattern(1, 1, 1, 3, 4096);
  make_io_test_file();
  EXPECT_EQ(bytes_of("iot001.x$x"), std::string(3 * 1024, '\0'));
  EXPECT_TRUE(exists("STB001.SEM"));
  EXPECT_TRUE(exists("STS001.SEM"));
  EXPECT_FALSE(exists("STF001.SEM"));
  EXPECT_EQ(message_text(), "Test File Done\nWaiting for all stations to complete\nbefore starting main test");
  EXPECT_EQ(test_field(), "I/O Throughput Test");
  EXPECT_EQ(state_field(), "Making Test File");
}

// The disk fills at the first blocks: the half-built file goes, and the size
// was lowered before anything was written.
TEST_F(IoLoad, ABuildThatRunsOutOfSpaceReportsFailedAndRemovesItsFile) {
  testing_support::FaultyFiles disk;
  disk.fill_after("*", 16 * 4096);
  test_parameters.io_file_size_kb = 2097152;
  make_io_test_file();
  EXPECT_EQ(test_parameters.io_file_size_kb, 2097151u);
  EXPECT_TRUE(exists("STB001.SEM"));
  EXPECT_TRUE(exists("STF001.SEM"));
  EXPECT_FALSE(exists("STS001.SEM"));
  EXPECT_FALSE(exists("iot001.x$x"));
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nTest File initialization failed\n"));
}

// The current directory is a common path every user can write, with a file
// of this station's user outside it that another user's link may lead to.
class IoLoadAmongOtherUsers : public IoLoad {
 protected:
  void SetUp() override {
    IoLoad::SetUp();
    if (!testing_support::can_act_as_nobody()) GTEST_SKIP() << "not root: cannot plant files as another user";
    outside.write("mine", mine);
    name = temp_dir().file("iot001.x$x");
  }
  struct Planting {
    const char* what;
    std::function<bool()> plant;
  };
  const std::string mine = "this user's own file\n";
  std::string name;
  testing_support::TempDir outside;
};

// Only this user's own regular file at the name is a leftover to replace;
// whatever another user put there is neither written, followed nor removed,
// and the build fails as a failed open does, without ending the station.
TEST_F(IoLoadAmongOtherUsers, TheBuildStartsAFreshFileAndLeavesWhatAnotherUserPutAtItsName) {
  const Planting planted[] = {
      {"another user's link to this user's file", [&] { return testing_support::link_as_nobody(outside.file("mine"), name); }},
      {"a link to no file", [&] { return testing_support::link_as_nobody(outside.file("new"), name); }},
      {"another user's file", [&] { return testing_support::file_as_nobody(name, "theirs\n"); }},
      {"a directory", [&] { return testing_support::directory_as_nobody(name); }},
  };
  use_pattern(1, 1, 0, 3, 4096);
  for (const auto& c : planted) {
    SCOPED_TRACE(c.what);
    acknowledged.clear();
    ASSERT_TRUE(c.plant());
    struct stat before {};
    ASSERT_EQ(::lstat(name.c_str(), &before), 0);
    make_io_test_file();
    EXPECT_TRUE(exists("STF001.SEM"));
    EXPECT_FALSE(exists("STS001.SEM"));
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0].second, as_shown("\nTest File initialization failed\n"));
    remove_io_test_file();  // as after the no-go
    struct stat after {};
    ASSERT_EQ(::lstat(name.c_str(), &after), 0) << "what was planted stays";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(outside.read("mine"), mine);
    EXPECT_FALSE(outside.has("new"));
    std::filesystem::remove(name);
    for (const char* sem : {"STB001.SEM", "STF001.SEM"}) remove(sem);
  }
  write_file("iot001.x$x", "left by a station of this user that died\n");
  make_io_test_file();
  EXPECT_EQ(bytes_of("iot001.x$x"), std::string(3 * 1024, '\0'));
  EXPECT_TRUE(exists("STS001.SEM"));
}

// Between the build and the go the file is deleted and something else put
// at its name: the main test opens the file the build made or nothing.
TEST_F(IoLoadAmongOtherUsers, TheMainTestOpensOnlyTheFileTheBuildMade) {
  const Planting swapped[] = {
      {"another user's link", [&] { return testing_support::link_as_nobody(outside.file("mine"), name); }},
      {"another file of this user", [&] {
         write_file("iot001.x$x", std::string(4096, 'x'));
         return true;
       }},
  };
  use_pattern(1, 1, 0, 4, 4096);
  for (const auto& c : swapped) {
    SCOPED_TRACE(c.what);
    make_io_test_file();
    std::filesystem::remove(name);
    ASSERT_TRUE(c.plant());
    answers.push_back([this] {
      std::cerr << message_title() << ": " << message_text();
      input().push_key(ui::key::enter);
    });
    EXPECT_EXIT(run_io_test(0), testing::ExitedWithCode(255),
                "Fatal Error Message: \nI/O Throughput test setup failed in open #2");
    answers.clear();
    EXPECT_EQ(outside.read("mine"), mine);
    std::filesystem::remove(name);
  }
}

// Each reading of the fake clock moves it 1 ms, so a test of length L ends
// after L clock checks: the cycle count shows the clock interval, the record
// how capture_results counts the cycles.
TEST_F(IoLoad, EachPatternCountsItsCyclesAsCaptureExpects) {
  const struct {
    int sequential, do_writes, ratio;
    int32_t length;
    const char* record;
  } cases[] = {
      {1, 0, 0, 100, "001\t32768000\t0\t1000\t1\t0.00000\t0.00100\r\n"},    // every 10th cycle
      {1, 1, 1, 200, "001\t32768000\t1000\t0\t1\t0.00100\t0.00000\r\n"},    // every 5th
      {0, 0, 2, 333, "001\t32735232\t0\t999\t1\t0.00000\t0.00100\r\n"},     // every 3rd
      {0, 1, 0, 100, "001\t32768000\t1000\t0\t1\t0.00100\t0.00000\r\n"},    // every 10th
      {0, 1, 3, 500, "001\t131072000\t1000\t3000\t1\t0.00000\t0.00000\r\n"}, // every 2nd
      {0, 1, 10, 1000, "001\t360448000\t1000\t10000\t1\t0.00000\t0.00000\r\n"},  // every cycle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sequential << c.do_writes << " ratio " << c.ratio);
    use_pattern(c.sequential, c.do_writes, c.ratio, 64, 4096);
    make_io_test_file();
    testing_support::FakeClock clock;
    clock.ms_per_reading = 1;
    EXPECT_EQ(run_io_test(c.length), 0);
    EXPECT_EQ(bytes_of("yxzvq001.x$x"), c.record);
    EXPECT_FALSE(exists("iot001.x$x"));
    EXPECT_EQ(test_field(), "I/O Throughput Test") << "the main test keeps the building phase's test field";
    EXPECT_EQ(state_field(), "Done            ");
  }
  EXPECT_EQ(message_title(), "4096 Byte I/O Moves");
  const std::string mixed = "\nWrites = 1000\nReads = 10000\nSeconds = 1\nThroughput = 360448000 bits/sec";
  EXPECT_EQ(message_text().substr(0, mixed.size()), mixed) << "a mixed cycle gives no per-operation times";
}

TEST_F(IoLoad, SequentialBlocksStartAgainWhenTheNextWouldNotFit) {
  // Ten writes in a test of length 0; the file bytes left over are never touched.
  const struct {
    std::size_t bytes;
    const char* map;  // per 1024 bytes: w written, . untouched
  } cases[] = {{4 * 1024, "wwww"}, {10 * 1024, "wwwwwwww.."}};
  for (const auto& c : cases) {
    use_pattern(1, 1, 0, static_cast<uint32_t>(c.bytes / 1024), 4096);
    use_marked_file(c.bytes);
    EXPECT_EQ(run_io_test(0), 0);
    EXPECT_EQ(written_map(1024), c.map);
    remove("kept.bin");
  }
  // Read only, a read past the last whole block would come up short.
  for (const uint32_t kb : {4u, 10u}) {
    use_pattern(1, 0, 0, kb, 4096);
    build_test_file(std::string(kb * 1024, 'x'));
    EXPECT_EQ(run_io_test(0), 0) << kb;
  }
}

TEST_F(IoLoad, RandomOffsetsAreNotAlignedAndStartAt691875ForOneMegabyte) {
  // Random writes, ratio 0: ten of them for length 0, the first at 1481765933 mod 1044481.
  use_pattern(0, 1, 0, 1024, 4096);
  use_marked_file(1024 * 1024);
  EXPECT_EQ(run_io_test(0), 0);
  const std::string kept = bytes_of("kept.bin");
  EXPECT_EQ(kept.substr(691875, 4096), std::string(4096, '\0'));
  EXPECT_EQ(kept[691874], 'x') << "the block starts exactly at the offset";
}

TEST_F(IoLoad, OptionOAdvancesOneByteAndExtendsAWrittenFile) {
  io_test_v205 = 1;
  use_pattern(1, 1, 0, 4, 4096);
  use_marked_file(4096);
  EXPECT_EQ(run_io_test(0), 0);
  EXPECT_EQ(bytes_of("kept.bin"), std::string(4096 + 9, '\0')) << "ten writes at offsets 0 to 9";
  EXPECT_EQ(message_title(), "4096 Byte I/O Moves");
}

TEST_F(IoLoad, OptionOReadsShortAtTheEndOfAReadOnlyFile) {
  io_test_v205 = 1;
  use_pattern(1, 0, 0, 4, 4000);  // a whole block fits at offsets 0 to 96 only
  build_test_file(std::string(4096, 'x'));
  test_parameters.test_length_min = 1;
  EXPECT_EQ(run_io_test(60000), 1);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\n4000 byte block Read failed\n"));
  EXPECT_EQ(state_field(), "Aborted         ");
  EXPECT_FALSE(exists("iot001.x$x"));
  EXPECT_FALSE(exists("yxzvq001.x$x"));
}

TEST_F(IoLoad, StartMessageNamesThePatternAndEscStopsWithoutCapture) {
  const struct {
    int v205, sequential, do_writes, ratio;
    const char* first_lines;
  } cases[] = {
      {0, 1, 0, 3,
       "\nI/O Throughput Test\nSequential Reads\nFile Size = 4 Kbytes\nBlock Size = 4096 bytes\n"
       "Test Length = 1 minutes"},
      {0, 0, 1, 3,
       "\nI/O Throughput Test\nRandom Read/Writes\nRead/Write Ratio = 3\nFile Size = 4 Kbytes\n"
       "Block Size = 4096 bytes"},
      {0, 0, 1, 0,
       "\nI/O Throughput Test\nRandom Writes\nFile Size = 4 Kbytes\nBlock Size = 4096 bytes\n"
       "Test Length = 1 minutes"},
      // /O: the message starts with the pattern.
      {1, 1, 1, 2,
       "Sequential Writes\nFile Size = 4 Kbytes\nBlock Size = 4096 bytes\nTest Length = 1 minutes\n\n"
       "Starting Test..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_lines);
    io_test_v205 = static_cast<int16_t>(c.v205);
    use_pattern(c.sequential, c.do_writes, c.ratio, 4, 4096);
    test_parameters.test_length_min = 1;
    build_test_file(std::string(4096, 'x'));
    testing_support::FakeClock clock;
    std::string shown;
    clock.at_reading = [&] {
      if (shown.empty()) shown = message_text() + "|" + state_field();
    };
    input().push_key('a');
    input().push_key(ui::key::escape);
    EXPECT_EQ(run_io_test(60000), 1);
    EXPECT_EQ(shown, as_shown(c.first_lines) + "|Running         ");
    EXPECT_EQ(message_text(), as_shown("\nI/O Throughput Test Aborted...\n"));
    EXPECT_EQ(state_field(), "Aborted         ");
    EXPECT_FALSE(exists("iot001.x$x"));
    EXPECT_FALSE(exists("yxzvq001.x$x"));
  }
}

TEST_F(IoLoad, AFileSmallerThanABlockIsFatal) {
  use_pattern(1, 0, 0, 3, 4096);
  write_file("iot001.x$x", std::string(3 * 1024, 'x'));
  answers.push_back([this] {
    std::cerr << message_title() << ": " << message_text();
    input().push_key(ui::key::enter);
  });
  EXPECT_EXIT(run_io_test(0), testing::ExitedWithCode(255), "Fatal Error Message: \nTest file size must be >= 4096 Kb");
}

}  // namespace
