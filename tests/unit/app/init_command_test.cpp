// A common path made by tessaron --init: every file whole, or none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/init_command.h"
#include "coord/program_reset.h"
#include "platform/dos/files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "support/faulty_files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::FaultyFiles;
using testing_support::TempDir;

// The sample that is installed beside the help texts is the file --init writes.
TEST(NewCommonPath, TheParameterFileIsTheSampleAndReadsAsOne) {
  // The text goes through a real file because parse_parameters reads from a stream, which
  // dos::open_file has to supply.
  const std::string written = new_parameter_file();
  TempDir dir;
  dir.write("sample", written);
  std::ifstream sample(TESSARON_ASSETS_DIR "/qxlparms.cfg", std::ios::binary);
  EXPECT_EQ(written, std::string(std::istreambuf_iterator<char>(sample), {}));

  // The parser fills the global test_parameters, so the state is reset first: the values checked
  // below must come from this text and not from an earlier test in the same process.
  reset_program_state();
  dos::FilePtr stream;
  ASSERT_TRUE(dos::open_file(dir.file("sample"), "r", stream));
  ASSERT_EQ(parse_parameters(stream.get()), 0);
  EXPECT_EQ(test_parameters.common_path, ".");
  EXPECT_EQ(test_parameters.io_block_size, 4096u);
  EXPECT_EQ(test_parameters.variance_sec, 5u);
  EXPECT_EQ(test_parameters.test_length_min, 1u);
  // The first line feed must be the second half of the first CR LF pair. A bare line feed before
  // it would make the left side smaller, and a text with no line end fails too, since npos + 1
  // wraps to 0.
  EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << "DOS line ends";
}

// Keeps the two sides of a copy apart: sources_dir holds the help texts, the picture and the
// program, and lan is where common paths are made. No qxlparms.cfg is among the sources, because
// its text comes from new_parameter_file().
class NewCommonPathFolder : public testing::Test {
 protected:
  void SetUp() override {
    sources_dir.write("README.TXT", "read me\r\n");
    sources_dir.write("about.txt", "about\r\n");
    sources_dir.write("QX_TS210.PCX", std::string(3000, '\x0a'));
    // At 70000 bytes this is larger than the 64 * 1024 = 65536 bytes that the full disk test
    // allows, so the program can never fit there.
    sources_dir.write("program", std::string(70000, 'p'));
  }

  struct Outcome {
    int exit_code;
    std::string out, err;
  };
  Outcome make(const std::string& directory) const {
    // Each capture ends with its GetCaptured call below. Both must be ended before make returns,
    // or a second make in the same test could not start its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = make_common_path(directory, {sources_dir.path(), sources_dir.file("program")});
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
  }

  // In byte order, capitals before small letters, since the sorted directory listing is compared
  // with it as a whole.
  const std::vector<std::string> made = {"QX_TS210.PCX", "README.TXT", "about.txt", "qxlparms.cfg", "tessaron"};
  TempDir sources_dir, lan;
};

TEST_F(NewCommonPathFolder, AFolderNotThereIsMadeWithEveryFileWhole) {
  // Neither servers nor lan exists yet, so the parent has to be made too. The closing slash is
  // accepted but left out of the folder's name in the message.
  const std::string folder = lan.file("servers/lan") + "/";
  const Outcome outcome = make(folder);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find(lan.file("servers/lan") + " is a common path now"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("./tessaron"), std::string::npos);

  std::vector<std::string> entries;
  // A directory iterator promises no order, hence the sort before the comparison.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, made) << "no temporary is left";
  for (const char* name : {"README.TXT", "about.txt", "QX_TS210.PCX"})
    EXPECT_EQ(lan.read(std::string("servers/lan/") + name), sources_dir.read(name)) << name;
  EXPECT_EQ(lan.read("servers/lan/tessaron"), sources_dir.read("program"));
  EXPECT_EQ(lan.read("servers/lan/qxlparms.cfg"), new_parameter_file());
  struct stat program {};
  ASSERT_EQ(::stat(lan.file("servers/lan/tessaron").c_str(), &program), 0);
  EXPECT_NE(program.st_mode & S_IXUSR, 0u) << "stations start the copy";
}

// Any one of the names, in any letter case, as a file, a folder or a link:
// a station would take it for its own.
TEST_F(NewCommonPathFolder, AFolderHoldingAnyOfTheFilesIsLeftAsItWas) {
  // Three kinds of obstacle, each spelled in another case than the file it blocks. The link leads
  // nowhere, so a check that follows links would take its name for free.
  lan.write("readme.txt", "the user's own");
  std::filesystem::create_directory(lan.file("Tessaron"));
  std::filesystem::create_symlink("/nowhere", lan.file("QXLPARMS.CFG"));
  const std::vector<std::string> before = lan.entries();
  const Outcome outcome = make(lan.path());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "");
  // Every obstacle is named, not just the first. Their order ignores letter case: q, r, t, where
  // byte order would put Tessaron before readme.txt.
  EXPECT_EQ(outcome.err, "tessaron: " + lan.file("QXLPARMS.CFG") + " is there already\n" + "tessaron: " +
                             lan.file("readme.txt") + " is there already\n" + "tessaron: " + lan.file("Tessaron") +
                             " is there already\n" +
                             "tessaron: nothing written: a common path is made only in a folder without these files\n");
  EXPECT_EQ(lan.entries(), before);
  EXPECT_EQ(lan.read("readme.txt"), "the user's own");
}

TEST_F(NewCommonPathFolder, WhatCannotBeReadOrWrittenLeavesNothing) {
  lan.write("a file", "");
  Outcome outcome = make(lan.file("a file"));
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "tessaron: " + lan.file("a file") + ": not a folder\n");

  // README.TXT can still be read, so one missing source among good ones is enough to stop the
  // command before the folder new is made.
  std::filesystem::remove(sources_dir.file("about.txt"));
  outcome = make(lan.file("new"));
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "tessaron: " + sources_dir.file("about.txt") + ": No such file or directory\n");
  EXPECT_EQ(lan.entries(), std::vector<std::string>{"a file"}) << "nothing is made before every source is read";
}

// The program does not fit after the other four: they go again, and so does the folder made for them.
TEST_F(NewCommonPathFolder, AFullDiskTakesBackWhatWasWritten) {
  FaultyFiles disk;
  disk.fill_after("*", 64 * 1024);
  const Outcome outcome = make(lan.file("lan"));
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "tessaron: " + lan.file("lan/tessaron") + ": No space left on device\ntessaron: nothing written\n");
  // An empty list means that the folder lan itself is gone, not only the files in it.
  EXPECT_EQ(lan.entries(), std::vector<std::string>{});
}

}  // namespace
