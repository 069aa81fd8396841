// A station's identity written by tessaron --id, as start-up reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/id_command.h"
#include "platform/dos/files.h"
#include "station/station_identity.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DriveMapping;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Runs the command against a drive C that maps to a folder inside a temporary directory, and keeps
// the exit code and both output streams for comparison.
class StationIdentityCommand : public testing::Test {
 protected:
  struct Outcome {
    int exit_code;
    std::string out, err;
  };
  Outcome write(const std::string& id, const std::string& group) const {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = write_station_identity(id, group);
    // Fetching the text also ends the capture, so both streams must be fetched before the next
    // call can capture again.
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
  }

  // Must stay declared before drive_c, whose initializer asks it for a path.
  TempDir home;
  // Drive C's folder is not there yet.
  DriveMapping drive_c{'C', home.file("drive-c")};
};

// Each headline is the start of the expected message, not all of it. "0/1" has the right length
// and fails for its slash, while "01" and "0001" fail for their length; "MAINGRPS" is one
// character longer than the accepted "MAINGRP".
TEST_F(StationIdentityCommand, WhatStartUpWouldRefuseIsRefusedWithItsMessage) {
  const struct {
    const char* id;
    const char* group;
    const char* headline;
  } cases[] = {
      {"0/1", "MAINGRP", "Station ID Initialization failed\nStation ID \"0/1\" in c:\\ws.id cannot be part"},
      {"01", "", "Station ID Initialization failed\nStation ID \"01\" in c:\\ws.id is not 3 characters long"},
      {"0001", "", "Station ID Initialization failed\nStation ID \"0001\" in c:\\ws.id is not 3 characters long"},
      {"@@@", "", "Station ID Initialization failed\nStation ID \"@@@\" in c:\\ws.id is the raw data"},
      {"001", "../etc", "Station Group Id Initialization failed\nGroup ID \"../etc\" in c:\\ws.id cannot be part"},
      {"001", "MAIN GRP", "Station Group Id Initialization failed\nGroup ID \"MAIN GRP\""},
      {"001", "MAINGRPS", group_format_message},
  };
  for (const auto& c : cases) {
    const Outcome outcome = write(c.id, c.group);
    EXPECT_EQ(outcome.exit_code, 255) << c.id << " " << c.group;
    // rfind with position 0 looks at the start of the text alone, which makes this a prefix test.
    EXPECT_EQ(outcome.err.rfind(c.headline, 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  // The folder itself must be missing too: the identity is checked before anything is created.
  EXPECT_FALSE(std::filesystem::exists(home.file("drive-c"))) << "nothing is written";
}

// Start-up reads back what --id wrote; a second --id replaces the file a
// station would read, whatever the letter case of its name.
TEST_F(StationIdentityCommand, TheIdentityIsWhatStartUpReads) {
  Outcome outcome = write("a01", "MAINGRP");
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "tessaron: " + home.file("drive-c/ws.id") + ": a01 MAINGRP\n");
  EXPECT_EQ(home.read("drive-c/ws.id"), "a01 MAINGRP\r\n");
  StationIdentity identity;
  // The loader returns something that tests false when it succeeds.
  ASSERT_FALSE(load_station_identity(identity));
  EXPECT_EQ(identity.station_id, "a01");
  EXPECT_EQ(identity.group_id, "MAINGRP");

  // On a host that tells letter case apart, writing plain "ws.id" now would leave two files, and
  // start-up could read the old one.
  std::filesystem::rename(home.file("drive-c/ws.id"), home.file("drive-c/WS.ID"));
  outcome = write("002", "");
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(home.read("drive-c/WS.ID"), "002\r\n");
  EXPECT_FALSE(std::filesystem::exists(home.file("drive-c/ws.id")));
  // The same record is loaded again while it still holds "MAINGRP", so the empty group below shows
  // that loading clears the old one.
  ASSERT_FALSE(load_station_identity(identity));
  EXPECT_EQ(identity.station_id, "002");
  EXPECT_EQ(identity.group_id, "");
}

TEST_F(StationIdentityCommand, WithoutADriveCNothingIsWritten) {
  // All three variables are unset so that no other setting can supply a folder for drive C. They
  // are restored at the end of the test body, before the fixture drops its own mapping.
  const ScopedEnv no_drive("TESSARON_DRIVE_C", nullptr), no_config("XDG_CONFIG_HOME", nullptr), no_home("HOME", nullptr);
  const Outcome outcome = write("001", "MAINGRP");
  // Code 1 sets a failed write apart from the 255 of a refused identity.
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "tessaron: drive C: names no folder: set TESSARON_DRIVE_C\n");
}

}  // namespace
