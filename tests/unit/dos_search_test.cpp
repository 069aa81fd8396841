/*
 * Checks DOS-style name matching and the directory search by such patterns. A table covers the
 * matcher alone; the second test searches a real temporary directory mapped to drive F, with dot
 * names, a directory and a link among the files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/search.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

TEST(WildcardMatch, DosPatterns) {
  // Matching ignores case and covers the whole name: xaxxbc fails *a*b because of the c left over.
  // A ? takes exactly one character, a * may take none, and *.* also accepts a name without a dot.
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
  for (const char* name : {"b.sem", "C.SEM", "a.sem", "notes.txt", ".hidden.sem", ".qxlparms.cfg.Ab12Cd"}) {
    dir.write(name, "");
  }
  std::filesystem::create_directory(dir.file("dir.sem"));
  std::filesystem::create_symlink(dir.file("a.sem"), dir.file("link.sem"));
  DriveMapping f('F', dir.path());

  const std::vector<std::string> files{"a.sem", "b.sem", "C.SEM", "link.sem"};
  EXPECT_EQ(dos::find_files("F:\\*.SEM"), files);
  EXPECT_EQ(dos::find_files("f:/*.sem"), files);
  EXPECT_EQ(dos::find_files(dir.path() + "/*.sem"), files);
  const std::vector<std::string> with_dirs{"a.sem", "b.sem", "C.SEM", "dir.sem", "link.sem"};
  EXPECT_EQ(dos::find_files("F:\\*.sem", dos::SearchKind::files_and_directories), with_dirs);
  // The five are a.sem, b.sem, C.SEM, notes.txt and link.sem; names starting with a dot are passed
  // over, and the directory is listed only with files_and_directories.
  EXPECT_EQ(dos::find_files("F:\\*.*").size(), 5u);
  EXPECT_TRUE(dos::find_files("F:\\missing\\*.*").empty());
}
