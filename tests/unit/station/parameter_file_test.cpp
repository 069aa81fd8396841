/*
 * The parameter file is written from and parsed into the global test_parameters, and these tests
 * check both ways against exact bytes with DOS line ends. The fixture resets that state before
 * each test and keeps its files in a temporary directory. The later tests cover numbers that wrap,
 * words that are too long, and the read that follows one file's common path to the next until a
 * file names the path it was found in.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "coord/program_reset.h"
#include "platform/dos/files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "support/parameter_text.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

namespace {

// The last line of each written file. The parser does not need it: files without it, or with other
// text in its place, are accepted below.
const char* const version = "QX Dezo(tm) Tessaron(tm) Version 2.10";

// The last line gets its line end too. The lines are std::string so that a NUL inside one is kept.
std::string dos_lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every field other than a station's default, so that each is seen read.
std::string full_file(const std::string& common_path, const std::string& user = "Operator") {
  return parameter_text({.user_name = user,
                         .lan_name = "Test LAN",
                         .io_file_size_kb = "1024",
                         .io_block_size = "512",
                         .do_writes = "0",
                         .sequential = "0",
                         .rw_ratio = "7",
                         .nic_block_size = "8192",
                         .test_length_min = "3",
                         .variance_sec = "15",
                         .blank_interval_min = "9",
                         .common_path = common_path,
                         .raw_data_file = "r.dat",
                         .batch_file = "b.dat",
                         .stats_file = "s.dat"});
}

class ParameterFile : public testing::Test {
 protected:
  // The parameters are global, so without the reset a test would see the values of the one before
  // it.
  void SetUp() override {
    reset_program_state();
    parameter_file_name = "qxlparms.cfg";
  }

  // Parses the bytes as one file; its result.
  int parse(const std::string& bytes) {
    dir.write("in.cfg", bytes);
    dos::FilePtr in;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(dos::open_file(dir.file("in.cfg"), "r", in));
    return parse_parameters(in.get());
  }

  // A form of 1 writes the full file and 0 the place-holder; new_path chooses the new common path
  // for the full form. The file is closed before it is read back, so that buffered text has
  // reached it.
  std::string written(int new_path, int form) {
    dos::FilePtr out;
    EXPECT_TRUE(dos::open_file(dir.file("out.cfg"), "w", out));
    EXPECT_EQ(write_parameters(out.get(), new_path, form), 0);
    EXPECT_TRUE(dos::close_file(out));
    return dir.read("out.cfg");
  }

  TempDir dir;
};

}  // namespace

TEST_F(ParameterFile, FullFormRoundTrip) {
  TestParameters& p = test_parameters;
  // The empty LAN name must survive as an empty line, or each value after it would move up by one.
  p = {"Twenty-five characters..", "", 2097152, 65532, 0, 0, 99, 65532, 9999, 99, 99, "F:\\BENCH\\COMMON", "raw1.dat",
       "batch1.dat", "stat1.dat"};
  const TestParameters saved = p;
  EXPECT_EQ(written(0, 1), dos_lines({"Twenty-five characters..", "", "2097152", "65532", "0", "0", "99", "65532",
                                       "9999", "99", "99", "F:\\BENCH\\COMMON", "raw1.dat", "batch1.dat", "stat1.dat",
                                       version}));

  // Cleared so that the values compared below can only come from the file.
  p = TestParameters{};
  dos::FilePtr in;
  ASSERT_TRUE(dos::open_file(dir.file("out.cfg"), "r", in));
  ASSERT_EQ(parse_parameters(in.get()), 0);
  EXPECT_EQ(p.user_name, saved.user_name);
  EXPECT_EQ(p.lan_name, saved.lan_name);
  EXPECT_EQ(p.io_file_size_kb, saved.io_file_size_kb);
  EXPECT_EQ(p.io_block_size, saved.io_block_size);
  EXPECT_EQ(p.do_writes, saved.do_writes);
  EXPECT_EQ(p.sequential, saved.sequential);
  EXPECT_EQ(p.rw_ratio, saved.rw_ratio);
  EXPECT_EQ(p.nic_block_size, saved.nic_block_size);
  EXPECT_EQ(p.test_length_min, saved.test_length_min);
  EXPECT_EQ(p.variance_sec, saved.variance_sec);
  EXPECT_EQ(p.blank_interval_min, saved.blank_interval_min);
  EXPECT_EQ(p.common_path, saved.common_path);
  EXPECT_EQ(p.raw_data_file, saved.raw_data_file);
  EXPECT_EQ(p.batch_file, saved.batch_file);
  EXPECT_EQ(p.stats_file, saved.stats_file);
}

TEST_F(ParameterFile, NewPathAndPlaceHolderForms) {
  new_common_path = "F:\\NEW";
  const std::string full = written(1, 1);
  // Only the path is replaced: the 20 before it and the raw.dat after it are the values the reset
  // left.
  EXPECT_NE(full.find("\r\n20\r\nF:\\NEW\r\nraw.dat\r\n"), std::string::npos) << full;
  // The place-holder names the new path even though new_path is 0 here.
  EXPECT_EQ(written(0, 0), dos_lines({"This parameter file", "is a place-holder", "1", "1", "1", "1", "1", "1", "1",
                                       "1", "1", "F:\\NEW", "N/A", "N/A", "N/A", version}));
}

TEST_F(ParameterFile, WriteErrorIsReported) {
  // Writes to this device fail for want of space. So short a text normally stays in the stream's
  // buffer until it is flushed, so the error has to be looked for after the flush, not just after
  // each print.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(write_parameters(full, 0, 1), -1);
  std::fclose(full);
}

TEST_F(ParameterFile, LinesAsRead) {
  // The first two lines are taken whole, blanks included, and the user name is cut to 25
  // characters. The other thirteen values are words, which may stand on one line or on thirteen.
  ASSERT_EQ(parse("123456789012345678901234567890\r\n  two  blanks  \r\n"
                  "1 2 3 4 5 6 7 8 9 path raw batch stats"),
            0);
  EXPECT_EQ(test_parameters.user_name, "1234567890123456789012345");
  EXPECT_EQ(test_parameters.lan_name, "  two  blanks  ");
  EXPECT_EQ(test_parameters.blank_interval_min, 9);
  EXPECT_EQ(test_parameters.stats_file, "stats");

  // An empty first line is an empty user name and is not skipped. Whatever follows the last word
  // is ignored.
  ASSERT_EQ(parse("\r\nLAN\r\n" + dos_lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "p", "r", "b", "s"}) +
                  "anything at all\r\nand more"),
            0);
  EXPECT_EQ(test_parameters.user_name, "");
  EXPECT_EQ(test_parameters.common_path, "p");

  // A NUL ends a word where the stored string would end, so the name used is the name written back.
  using namespace std::string_literals;
  ASSERT_EQ(parse(dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", "q:\\p\0\0N/A"s, "r\0x"s, "b", "s"})), 0);
  EXPECT_EQ(test_parameters.common_path, "q:\\p");
  EXPECT_EQ(test_parameters.raw_data_file, "r");
  // A word that begins with NUL is empty, and an empty path is refused; it does not pass as the
  // N/A behind the NUL.
  EXPECT_EQ(parse(dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\0N/A"s, "r", "b", "s"})), -1);
}

TEST_F(ParameterFile, NumbersWrapToTheirWidths) {
  // The first two numbers keep 32 bits and the next three 16: 4294967297 is 2^32 + 1 and becomes
  // 1, 70000 - 65536 leaves 4464, and 65536 becomes 0. The largest value of each width stays as it
  // is.
  ASSERT_EQ(parse(dos_lines({"u", "l", "4294967297", "4294967295", "70000", "65536", "65535", "1", "1", "1", "1",
                             "p", "r", "b", "s"})),
            0);
  EXPECT_EQ(test_parameters.io_file_size_kb, 1u);
  EXPECT_EQ(test_parameters.io_block_size, 4294967295u);
  EXPECT_EQ(test_parameters.do_writes, 4464);
  EXPECT_EQ(test_parameters.sequential, 0);
  EXPECT_EQ(test_parameters.rw_ratio, 65535);
}

TEST_F(ParameterFile, IncompleteOrMalformedFilesAreRefused) {
  // The longest words accepted: a path of 29 characters and a file name of 12. One character more
  // is refused, not cut as a long user name is.
  const std::string path29(29, 'p'), name12(12, 'n');
  const struct {
    std::string bytes;
    int result;
  } cases[] = {
      {"", -1},
      {"user only\r\n", -1},
      {dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", "p", "r", "b"}), -1},
      {dos_lines({"u", "l", "1", "2", "3", "x", "5", "6", "7", "8", "9", "p", "r", "b", "s"}), -1},
      {dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", path29, name12, name12, name12}), 0},
      {dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", path29 + "p", "r", "b", "s"}), -1},
      {dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", "p", "r", "b", name12 + "n"}), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.bytes), c.result) << c.bytes;
  // A refused word leaves the field as it was.
  test_parameters.common_path = "kept";
  EXPECT_EQ(parse(dos_lines({"u", "l", "1", "2", "3", "4", "5", "6", "7", "8", "9", std::string(4000, 'x'), "r",
                             "b", "s"})),
            -1);
  EXPECT_EQ(test_parameters.common_path, "kept");
}

TEST_F(ParameterFile, ReadFollowsPlaceHolders) {
  TempDir lan;
  DriveMapping f('F', lan.path());
  // The name is in capitals here while parameter_file_name is in small letters, so the file must
  // be found whatever its letter case.
  dir.write("start/QXLPARMS.CFG", dos_lines({"This parameter file", "is a place-holder", "1", "1", "1", "1", "1", "1",
                                             "1", "1", "1", "F:\\COMMON", "N/A", "N/A", "N/A", version}));
  lan.write("common/qxlparms.cfg", full_file("F:\\COMMON"));
  test_parameters.common_path = dir.file("start");
  // The read starts in the given directory, follows the place-holder to F:\COMMON and stops there,
  // because that file names its own path.
  ASSERT_EQ(read_parameter_file(), 0);
  EXPECT_EQ(test_parameters.common_path, "F:\\COMMON");
  EXPECT_EQ(test_parameters.user_name, "Operator");
  EXPECT_EQ(test_parameters.rw_ratio, 7);
  EXPECT_EQ(test_parameters.stats_file, "s.dat");

  // Letter case does not make a different common path.
  lan.write("common/qxlparms.cfg", full_file("f:\\common", "Lower"));
  test_parameters.common_path = "F:\\COMMON";
  ASSERT_EQ(read_parameter_file(), 0);
  // The path is kept as the file spells it, not as it was asked for.
  EXPECT_EQ(test_parameters.common_path, "f:\\common");
  EXPECT_EQ(test_parameters.user_name, "Lower");
}

TEST_F(ParameterFile, ReadFailures) {
  TempDir lan;
  DriveMapping f('F', lan.path());
  // No such directory was made, so there is no file to open.
  test_parameters.common_path = "F:\\EMPTY";
  EXPECT_EQ(read_parameter_file(), -1);

  // Two place-holders naming each other.
  lan.write("a/qxlparms.cfg", full_file("F:\\B"));
  // Both are full files, not place-holder texts, so it is the differing path that sends the read
  // on. The circle has to end in a failure and not run for ever.
  lan.write("b/qxlparms.cfg", full_file("F:\\A"));
  test_parameters.common_path = "F:\\A";
  EXPECT_EQ(read_parameter_file(), -1);

  // A still leads to B, so the failure now comes from the second file of the chain.
  lan.write("b/qxlparms.cfg", "short\r\n");
  test_parameters.common_path = "F:\\A";
  EXPECT_EQ(read_parameter_file(), -1);

  // Not a regular file: refused at once, a FIFO without waiting for a writer.
  std::filesystem::create_directory(lan.file("fifo"));
  ASSERT_EQ(::mkfifo(lan.file("fifo/qxlparms.cfg").c_str(), 0644), 0);
  test_parameters.common_path = "F:\\FIFO";
  EXPECT_EQ(read_parameter_file(), -1);
  // On Linux a directory can be opened for reading and fails only at the read, so a successful
  // open does not prove there is a file.
  std::filesystem::create_directories(lan.file("dir/qxlparms.cfg"));
  test_parameters.common_path = "F:\\DIR";
  EXPECT_EQ(read_parameter_file(), -1);
}
