/*
 * Checks how the station and group IDs are read from ws.id, with drive C mapped to a fresh
 * temporary directory for each test. Accepted files are read in the test process, and the
 * semaphore name is then built from the identity just read. Missing or refused files end the
 * program, so those reads run as death tests in a child process. The child's exit code and
 * standard error are matched by the death test, and its standard output comes back through a file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "screen/exit_paths.h"
#include "station/station_identity.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

namespace {

class Identity : public testing::Test {
 protected:
  // As start-up hands it down.
  void SetUp() override { set_early_end(end_before_screen); }

  // Reads the identity with standard output in a file, for the bell.
  void read_with_stdout_to_file() {
    // A death test matches standard error only, so the bell has to be caught in a file. Truncating
    // it keeps one case's bell from counting for the next.
    const int fd = ::open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    read_station_identity(identity);
  }

  // Must stay ahead of drive_c, whose initialiser uses its path.
  TempDir dir;
  DriveMapping drive_c{'C', dir.path()};
  StationIdentity identity;
};

}  // namespace

// The first three characters are the station ID, with or without a separator after them. The group
// keeps at most seven: GROUPNAME becomes GROUPNA, and BGROUPNA fills the eight characters of a DOS
// base name.
TEST_F(Identity, Forms) {
  const struct {
    const char* file;
    const char* id;
    const char* group;
    const char* sem_name;
  } cases[] = {
      {"001 MAINGRP\r\n", "001", "MAINGRP", "BMAINGRP.SEM"},
      {"001", "001", "", "B.SEM"},
      {"001\r\n", "001", "", "B.SEM"},
      {"001 GROUPNAME\r\n", "001", "GROUPNA", "BGROUPNA.SEM"},
      {"001\t\r\n  grp", "001", "grp", "Bgrp.SEM"},
      {"001MAINGRP", "001", "MAINGRP", "BMAINGRP.SEM"},
      // A DOS editor's end-of-file mark is no part of the text.
      {"001 MAINGRP\r\n\x1a", "001", "MAINGRP", "BMAINGRP.SEM"},
      {"001 GRP\x1a", "001", "GRP", "BGRP.SEM"},
      {"001\r\n\x1a", "001", "", "B.SEM"},
      {"001\x1a", "001", "", "B.SEM"},
  };
  for (const auto& c : cases) {
    // Upper case here, lower case in the refusal tests: the reader must find both.
    dir.write("WS.ID", c.file);
    // A file without a group must clear the old value, not leave it.
    identity.group_id = "stale";
    testing::internal::CaptureStderr();
    read_station_identity(identity);
    build_group_sem_name(identity);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.file;
    EXPECT_EQ(identity.station_id, c.id) << c.file;
    EXPECT_EQ(identity.group_id, c.group) << c.file;
    EXPECT_EQ(identity.group_sem_name, c.sem_name) << c.file;
  }
}

TEST_F(Identity, MissingFileEndsTheProgram) {
  EXPECT_EXIT(read_with_stdout_to_file(), testing::ExitedWithCode(255),
              "^Station ID Initialization failed\nYou need to create a machine id in c:\\\\ws\\.id\n"
              "tessaron: .*/ws\\.id: No such file or directory\n$");
  EXPECT_EQ(dir.read("stdout"), "\a");
}

TEST_F(Identity, NamesThatCannotBePartOfAFileNameAreRefused) {
  const struct {
    const char* file;
    // A regular expression, so a backslash in the message takes four in the literal.
    const char* shown;
  } cases[] = {
      {"01\n", "Station ID \"01\\\\n\""},
      {"0/1 GRP", "Station ID \"0/1\""},
      {"0\\1 GRP", "Station ID \"0\\\\1\""},
      {"0 1 GRP", "Station ID \"0 1\""},
      {"0.1 GRP", "Station ID \"0\\.1\""},
      {"0*1 GRP", "Station ID \"0\\*1\""},
      {"001 ../etc", "Group ID \"\\.\\./etc\""},
      {"001 a\\b", "Group ID \"a\\\\b\""},
      {"001 A:B", "Group ID \"A:B\""},
      {"001 a\x01", "Group ID \"a\\\\x01\""},
  };
  for (const auto& c : cases) {
    dir.write("ws.id", c.file);
    EXPECT_EXIT(read_with_stdout_to_file(), testing::ExitedWithCode(255),
                std::string(c.shown) + " in c:\\\\ws\\.id cannot be part of a file name")
        << c.file;
    EXPECT_EQ(dir.read("stdout"), "\a") << c.file;
  }
}

TEST_F(Identity, IdsWhoseResultsWouldBeLostAreRefused) {
  const struct {
    // A std::string with an explicit length, since a NUL would end a plain literal early.
    std::string file;
    const char* shown;
  } cases[] = {
      {"", "Station ID \"\" in c:\\\\ws\\.id is not 3 characters long"},
      {"AB", "Station ID \"AB\" in c:\\\\ws\\.id is not 3 characters long"},
      {"AB\x1a", "Station ID \"AB\" in c:\\\\ws\\.id is not 3 characters long"},
      {std::string("A\0B GRP", 7), "Station ID \"A\\\\x00B\" in c:\\\\ws\\.id cannot be part of a file name"},
      {std::string("\0\0\0", 3), "Station ID \"\\\\x00\\\\x00\\\\x00\" in c:\\\\ws\\.id cannot be part"},
      {"@@@ MAINGRP", "Station ID \"@@@\" in c:\\\\ws\\.id is the raw data file's header mark"},
  };
  for (const auto& c : cases) {
    dir.write("ws.id", c.file);
    EXPECT_EXIT(read_with_stdout_to_file(), testing::ExitedWithCode(255),
                std::string("^Station ID Initialization failed\n") + c.shown)
        << c.file;
    EXPECT_EQ(dir.read("stdout"), "\a") << c.file;
  }
}
