#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/search.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(DriveRoot, MappedFromTheEnvironmentWithCDefaultingToTheConfigFolder) {
  TempDir dir;
  DriveMapping f('F', dir.path());
  ScopedEnv no_c("TESSARON_DRIVE_C", nullptr);
  ScopedEnv no_q("TESSARON_DRIVE_Q", nullptr);
  EXPECT_EQ(dos::drive_root('f'), dir.path());
  EXPECT_EQ(dos::drive_root('Q'), std::nullopt);
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(dos::drive_root('c'), "/xdg/tessaron");
  }
  ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", "/home/op");
  EXPECT_EQ(dos::drive_root('C'), "/home/op/.config/tessaron");
}

TEST(HostPath, ResolvesDrivesBothSeparatorsAndLetterCase) {
  TempDir dir;
  dir.write("Common/QxlParms.CFG", "x");
  dir.write("Common/A.SEM", "");
  dir.write("Common/a.sem", "");
  DriveMapping f('F', dir.path());
  const std::string common = dir.path() + "/Common";
  const struct {
    const char* dos;
    std::string host;
  } cases[] = {
      {"F:\\COMMON\\qxlparms.cfg", common + "/QxlParms.CFG"},
      {"f:/common/QXLPARMS.CFG", common + "/QxlParms.CFG"},
      {"F:\\common\\\\new.sem", common + "/new.sem"},  // a new name stays as written
      {"F:\\COMMON\\", common},
      {"F:", dir.path()},
      {"F:\\Common\\a.sem", common + "/a.sem"},  // an exact match wins over the scan
      {"F:\\Common\\a.SEM", common + "/A.SEM"},  // of several, the first in byte order
      {"F:\\missing\\x.sem", dir.path() + "/missing/x.sem"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::host_path(c.dos), c.host) << c.dos;
  // A path without a drive is a host path.
  EXPECT_EQ(dos::host_path(dir.path() + "/COMMON/qxlparms.cfg"), common + "/QxlParms.CFG");
}

TEST(HostPath, AnUnmappedDriveFailsEveryOperation) {
  ScopedEnv unmapped("TESSARON_DRIVE_Q", nullptr);
  EXPECT_EQ(dos::host_path("Q:\\x.sem"), std::nullopt);
  dos::FilePtr file;
  EXPECT_FALSE(dos::open_file("Q:\\x.sem", "w", file));
  EXPECT_FALSE(dos::create_new("Q:\\x.sem"));
  EXPECT_FALSE(dos::file_exists("Q:\\x.sem"));
  EXPECT_FALSE(dos::remove_file("Q:\\x.sem"));
  EXPECT_TRUE(dos::find_files("Q:\\*.*").empty());
  dos::ReplacementFile replacement("Q:\\x.cfg", true);
  EXPECT_FALSE(replacement);
  EXPECT_FALSE(replacement.commit());
}

// Of several entries that differ in case only, a lookup takes the one a
// search lists: never a dangling link, nor a directory where a file is.
// The line a message before the screen adds: the host file, absolute, or
// the setting that would map its drive.
TEST(FailureMessage, NamesTheHostFileOrTheSettingItLacks) {
  TempDir dir;
  DriveMapping f('F', dir.path());
  ScopedEnv no_q("TESSARON_DRIVE_Q", nullptr);
  std::filesystem::create_directory(dir.file("Sub"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  dos::FilePtr file;
  EXPECT_EQ(dos::open_file(".\\qxlparms.cfg", "r", file).message(), dir.path() + "/qxlparms.cfg: No such file or directory");
  EXPECT_EQ(dos::open_file("f:\\Sub", "r", file).message(), dir.path() + "/Sub: a directory, not a file");
  EXPECT_EQ(dos::open_file("q:\\ws.id", "r", file).message(), "drive Q: names no folder: set TESSARON_DRIVE_Q");
  std::filesystem::current_path(previous);
}

TEST(HostPath, ResolvesToTheEntryASearchLists) {
  TempDir dir;
  dir.write("Common/Lock.sem", "the file");
  std::filesystem::create_symlink(dir.file("Common/nowhere"), dir.file("Common/LOCK.SEM"));
  std::filesystem::create_directory(dir.file("Common/LOCK.sem"));
  dir.write("Common/LOCK.sem/inner", "");
  DriveMapping f('F', dir.path());

  EXPECT_EQ(dos::find_files("F:\\Common\\lock.*"), std::vector<std::string>{"Lock.sem"});
  EXPECT_EQ(dos::host_path("F:\\Common\\lock.sem"), dir.file("Common/Lock.sem"));
  EXPECT_TRUE(dos::file_exists("F:\\Common\\lock.sem"));
  // Where only a directory will do, the directory.
  EXPECT_EQ(dos::host_path("F:\\Common\\lock.sem\\INNER"), dir.file("Common/LOCK.sem/inner"));
  // A file name that only a directory or a dangling link matches is a new file.
  std::filesystem::create_symlink(dir.file("Common/nowhere"), dir.file("Common/Gone.sem"));
  std::filesystem::create_directory(dir.file("Common/Sub.sem"));
  EXPECT_EQ(dos::host_path("F:\\Common\\gone.sem"), dir.file("Common/gone.sem"));
  EXPECT_EQ(dos::host_path("F:\\Common\\sub.sem"), dir.file("Common/sub.sem"));
}
