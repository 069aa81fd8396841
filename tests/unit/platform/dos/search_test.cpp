#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/dos/files.h"
#include "platform/dos/search.h"
#include "platform/fileserver/server_clock.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

TEST(WildcardMatch, DosPatterns) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"??test.sem", "nttest.sem", true},   {"??test.sem", "NTTEST.SEM", true},
      {"??test.sem", "test.sem", false},    {"??test.sem", "xnttest.sem", false},
      {"iot_*.sem", "iot_yes.sem", true},   {"iot_*.sem", "iot001.x$x", false},
      {"st*.sem", "STB001.SEM", true},      {"st*.sem", "stb001.sem.bak", false},
      {"B*.sem", "B.SEM", true},            {"B*.sem", "bother.sem", true},
      {"B*.sem", "xb.sem", false},          {"yxzvq???.x$x", "yxzvq001.x$x", true},
      {"yxzvq???.x$x", "yxzvq01.x$x", false}, {"*.*", "README", true},
      {"*.*", "a.b", true},                 {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbc", false},            {"*", "", true},
      {"a*", "", false},                    {"qxlparms.cfg", "QXLPARMS.CFG", true},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(FindFiles, PlainFilesOnlyInAStableOrder) {
  TempDir dir;
  TempDir outside;
  for (const char* name : {"b.sem", "C.SEM", "a.sem", "notes.txt", ".hidden.sem", ".qxlparms.cfg.Ab12Cd"}) {
    dir.write(name, "");
  }
  outside.write("secret.sem", "");
  std::filesystem::create_directory(dir.file("dir.sem"));
  // Links are never listed, to a file inside or outside, nor dangling.
  std::filesystem::create_symlink(dir.file("a.sem"), dir.file("link.sem"));
  std::filesystem::create_symlink(outside.file("secret.sem"), dir.file("out.sem"));
  std::filesystem::create_symlink(dir.file("gone.sem"), dir.file("dangling.sem"));
  DriveMapping f('F', dir.path());

  const std::vector<std::string> files{"a.sem", "b.sem", "C.SEM"};
  EXPECT_EQ(dos::find_files("F:\\*.SEM"), files);
  EXPECT_EQ(dos::find_files("f:/*.sem"), files);
  EXPECT_EQ(dos::find_files(dir.path() + "/*.sem"), files);
  const std::vector<std::string> with_dirs{"a.sem", "b.sem", "C.SEM", "dir.sem"};
  EXPECT_EQ(dos::find_files("F:\\*.sem", dos::SearchKind::files_and_directories), with_dirs);
  EXPECT_EQ(dos::find_files("F:\\*.*").size(), 4u);
  EXPECT_TRUE(dos::find_files("F:\\missing\\*.*").empty());
}

TEST(ListedBefore, BytesOverOneHundredTwentySevenSortAfterDigitsAndLetters) {
  const std::vector<std::string> sorted{"001", "00\x7f", "ABC", "abd", "\x80" "AB", "\xe9\xe9\xe9", "\xff" "01"};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(dos::listed_before(sorted[i], sorted[j]), i < j) << i << " " << j;
    }
  }
}

// A name that holds a backslash is one name on the host: opened and deleted
// as listed, never taken for a directory and a file.
TEST(FindEntries, NamesAreUsedAsListed) {
  TempDir dir;
  dir.write("yxzvqZ\\9.x$x", "record\r\n");
  dir.write("yxzvqZ/9.x$x", "another directory's file\r\n");
  DriveMapping f('F', dir.path());

  const std::vector<dos::FoundFile> found = dos::find_entries("F:\\yxzvq???.x$x");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "yxzvqZ\\9.x$x");
  dos::FilePtr file = dos::open_found(found[0], "r");
  ASSERT_TRUE(file);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, file.get()), nullptr);
  EXPECT_STREQ(line, "record\n");
  dos::close_file(file);
  EXPECT_TRUE(dos::remove_found(found[0]));
  EXPECT_FALSE(dir.has("yxzvqZ\\9.x$x"));
  EXPECT_TRUE(dir.has("yxzvqZ/9.x$x"));
}

// The directory is read again whenever it may have changed. A file system
// that keeps directory times in whole seconds can leave the time unchanged
// by a creation in the same second: the test puts the time back by hand.
TEST(FindFiles, SeesEveryCreationThoughTheDirectoryTimeStaysPut) {
  TempDir dir;
  DriveMapping f('F', dir.path());
  const struct {
    int seconds_before_read;
    bool read_again;
  } cases[] = {{0, true}, {1, true}, {2, true}, {10, false}};
  int n = 0;
  for (const auto& c : cases) {
    const auto now = fileserver::server_now("F:\\");
    ASSERT_TRUE(now);
    const std::timespec kept{now->tv_sec - c.seconds_before_read, 0};
    const std::timespec times[2] = {kept, kept};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);
    const auto before = dos::find_files("F:\\*.sem");
    const std::string name = "new" + std::to_string(n++) + ".sem";
    dir.write(name, "");
    ASSERT_EQ(utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);
    const auto after = dos::find_files("F:\\*.sem");
    EXPECT_EQ(after.size(), before.size() + (c.read_again ? 1 : 0)) << c.seconds_before_read;
    // Any change of the time is a change.
    const std::timespec later[2] = {{kept.tv_sec + 1, 0}, {kept.tv_sec + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.path().c_str(), later, 0), 0);
    EXPECT_EQ(dos::find_files("F:\\*.sem").size(), static_cast<std::size_t>(n));
  }
}

TEST(ServerNow, StampsAHiddenFileOfItsOwn) {
  TempDir dir;
  DriveMapping f('F', dir.path());
  const auto first = fileserver::server_now("F:\\");
  const auto second = fileserver::server_now("f:");
  ASSERT_TRUE(first && second);
  EXPECT_LE(first->tv_sec, second->tv_sec);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});  // the stamp file is this process's own
  EXPECT_TRUE(dos::find_files("F:\\*.*").empty());
  EXPECT_FALSE(fileserver::server_now("F:\\missing"));
}

TEST(DirectoryState, MissingUnreadableOrReadable) {
  TempDir dir;
  dir.write("file", "");
  std::filesystem::create_directory(dir.file("sub"));
  DriveMapping f('F', dir.path());
  EXPECT_EQ(dos::directory_state("F:\\sub\\"), dos::DirectoryState::readable);
  EXPECT_EQ(dos::directory_state("F:\\SUB"), dos::DirectoryState::readable);
  EXPECT_EQ(dos::directory_state("F:\\gone\\"), dos::DirectoryState::missing);
  EXPECT_EQ(dos::directory_state("F:\\file\\"), dos::DirectoryState::missing);
  EXPECT_EQ(dos::directory_state("Q:\\"), dos::DirectoryState::missing);

  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.file("sub").c_str(), 0700), 0);
  const auto unreadable = testing_support::as_nobody(
      [] { return dos::directory_state("F:\\sub") == dos::DirectoryState::unreadable; });
  if (!unreadable) GTEST_SKIP() << "not root: cannot look as another user";
  EXPECT_TRUE(*unreadable);
}
