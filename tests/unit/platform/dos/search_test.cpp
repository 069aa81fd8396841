/*
 * Checks which names a wildcard matches, which directory entries a search lists and in what order,
 * and that a listed entry can be opened and removed by the name it was listed under. Most tests
 * fill a temporary directory, map drive F to it and then search through DOS paths. The last one
 * also looks at a directory as another user, and is skipped where that is not possible.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/dos/files.h"
#include "platform/dos/search.h"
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

  // Plain byte order would put "C.SEM" first; this order ignores case.
  const std::vector<std::string> files{"a.sem", "b.sem", "C.SEM"};
  EXPECT_EQ(dos::find_files("F:\\*.SEM"), files);
  EXPECT_EQ(dos::find_files("f:/*.sem"), files);
  EXPECT_EQ(dos::find_files(dir.path() + "/*.sem"), files);
  const std::vector<std::string> with_dirs{"a.sem", "b.sem", "C.SEM", "dir.sem"};
  // Asking for directories adds dir.sem but still none of the links.
  EXPECT_EQ(dos::find_files("F:\\*.sem", dos::SearchKind::files_and_directories), with_dirs);
  // The three .sem files and notes.txt; names that start with a dot are left out.
  EXPECT_EQ(dos::find_files("F:\\*.*").size(), 4u);
  EXPECT_TRUE(dos::find_files("F:\\missing\\*.*").empty());
}

TEST(ListedBefore, BytesOverOneHundredTwentySevenSortAfterDigitsAndLetters) {
  // "\x80" and "AB" are separate literals because a hex escape would otherwise take A and B as
  // further digits. Compared as signed chars, the bytes from 0x80 up would sort first.
  const std::vector<std::string> sorted{"001", "00\x7f", "ABC", "abd", "\x80" "AB", "\xe9\xe9\xe9", "\xff" "01"};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      // Each pair is tried both ways and each name against itself, so equal names must give false.
      EXPECT_EQ(dos::listed_before(sorted[i], sorted[j]), i < j) << i << " " << j;
    }
  }
}

// A name that holds a backslash is one name on the host: opened and deleted
// as listed, never taken for a directory and a file.
TEST(FindEntries, NamesAreUsedAsListed) {
  TempDir dir;
  // The backslash is an ordinary character on the host, so this makes one file, while the next
  // line makes a directory with a file in it.
  dir.write("yxzvqZ\\9.x$x", "record\r\n");
  dir.write("yxzvqZ/9.x$x", "another directory's file\r\n");
  DriveMapping f('F', dir.path());

  // The three question marks take "Z\9", backslash included.
  const std::vector<dos::FoundFile> found = dos::find_entries("F:\\yxzvq???.x$x");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "yxzvqZ\\9.x$x");
  dos::FilePtr file;
  ASSERT_TRUE(dos::open_found(found[0], "r", file));
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, file.get()), nullptr);
  // The file holds "\r\n"; a stream opened with "r" delivers it as "\n".
  EXPECT_STREQ(line, "record\n");
  dos::close_file(file);
  EXPECT_TRUE(dos::remove_found(found[0]));
  EXPECT_FALSE(dir.has("yxzvqZ\\9.x$x"));
  EXPECT_TRUE(dir.has("yxzvqZ/9.x$x"));
}

TEST(DirectoryState, MissingUnreadableOrReadable) {
  TempDir dir;
  dir.write("file", "");
  std::filesystem::create_directory(dir.file("sub"));
  DriveMapping f('F', dir.path());
  EXPECT_EQ(dos::directory_state("F:\\sub\\"), dos::DirectoryState::readable);
  EXPECT_EQ(dos::directory_state("F:\\SUB"), dos::DirectoryState::readable);
  EXPECT_EQ(dos::directory_state("F:\\gone\\"), dos::DirectoryState::missing);
  // A plain file where a directory is asked for counts as missing.
  EXPECT_EQ(dos::directory_state("F:\\file\\"), dos::DirectoryState::missing);
  EXPECT_EQ(dos::directory_state("Q:\\"), dos::DirectoryState::missing);

  // The parent is opened to everyone so that only the mode of "sub" can stop the other user.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.file("sub").c_str(), 0700), 0);
  const auto unreadable = testing_support::as_nobody(
      [] { return dos::directory_state("F:\\sub") == dos::DirectoryState::unreadable; });
  // This tests whether the look as another user took place at all; the dereference below gives
  // what it saw.
  if (!unreadable) GTEST_SKIP() << "not root: cannot look as another user";
  EXPECT_TRUE(*unreadable);
}
