// A common path made by tessaron --init: every file whole, or none.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/init_command.h"
#include "coord/program_reset.h"
#include "platform/dos/files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "support/faulty_files.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace {

using testing_support::FaultyFiles;
using testing_support::TempDir;

struct stat status_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The sample that is installed beside the help texts is the file --init writes.
TEST(NewCommonPath, TheParameterFileIsTheSampleAndReadsAsOne) {
  const std::string written = new_parameter_file();
  TempDir dir;
  dir.write("sample", written);
  std::ifstream sample(TESSARON_ASSETS_DIR "/qxlparms.cfg", std::ios::binary);
  EXPECT_EQ(written, std::string(std::istreambuf_iterator<char>(sample), {}));

  reset_program_state();
  dos::FilePtr stream;
  ASSERT_TRUE(dos::open_file(dir.file("sample"), "r", stream));
  ASSERT_EQ(parse_parameters(stream.get()), 0);
  EXPECT_EQ(test_parameters.common_path, ".");
  EXPECT_EQ(test_parameters.io_block_size, 4096u);
  EXPECT_EQ(test_parameters.variance_sec, 5u);
  EXPECT_EQ(test_parameters.test_length_min, 1u);
  EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << "DOS line ends";
}

class NewCommonPathFolder : public testing::Test {
 protected:
  void SetUp() override {
    sources_dir.write("README.TXT", "read me\r\n");
    sources_dir.write("about.txt", "about\r\n");
    sources_dir.write("QX_TS210.PCX", std::string(3000, '\x0a'));
    sources_dir.write("program", std::string(70000, 'p'));
  }

  struct Outcome {
    int exit_code;
    std::string out, err;
  };
  Outcome make(const std::string& directory, const std::optional<StationsGroup>& group = std::nullopt) const {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = make_common_path(directory, {sources_dir.path(), sources_dir.file("program")}, group);
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
  }

  const std::vector<std::string> made = {"QX_TS210.PCX", "README.TXT", "about.txt", "qxlparms.cfg", "tessaron"};
  TempDir sources_dir, lan;
};

TEST_F(NewCommonPathFolder, AFolderNotThereIsMadeWithEveryFileWhole) {
  const std::string folder = lan.file("servers/lan") + "/";
  const Outcome outcome = make(folder);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find(lan.file("servers/lan") + " is a common path now"), std::string::npos) << outcome.out;
  // The installed program, never the copy that other accounts can reach.
  EXPECT_NE(outcome.out.find("cd " + lan.file("servers/lan") + " && tessaron\n"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("./tessaron"), std::string::npos) << outcome.out;

  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, made) << "no temporary is left";
  for (const char* name : {"README.TXT", "about.txt", "QX_TS210.PCX"})
    EXPECT_EQ(lan.read(std::string("servers/lan/") + name), sources_dir.read(name)) << name;
  EXPECT_EQ(lan.read("servers/lan/tessaron"), sources_dir.read("program"));
  EXPECT_EQ(lan.read("servers/lan/qxlparms.cfg"), new_parameter_file());
  struct stat program {};
  ASSERT_EQ(::stat(lan.file("servers/lan/tessaron").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH), 0u) << "the copy is read, never run";
  // Without the stations' group, the folder is as this account's umask makes it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status_of(folder).st_mode & 07777, 0777 & ~mask);
}

// Another account's link where the folder should be: nothing is written
// into the folder it leads to, whoever runs --init.
TEST_F(NewCommonPathFolder, ALinkAtTheFolderIsRefused) {
  TempDir target;
  const std::string link = lan.file("common");
  std::filesystem::create_symlink(target.path(), link);
  const Outcome outcome = make(link);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "tessaron: " + link + " is a link: name the folder itself\ntessaron: nothing written\n");
  EXPECT_EQ(target.entries(), std::vector<std::string>{});

  if (!testing_support::can_act_as_nobody()) GTEST_SKIP() << "not root: no other account's link was planted";
  std::filesystem::remove(link);
  ASSERT_TRUE(testing_support::link_as_nobody(target.path(), link));
  const mode_t target_mode = status_of(target.path()).st_mode;
  EXPECT_EQ(make(link, StationsGroup{0, "root"}).exit_code, 1);
  EXPECT_EQ(target.entries(), std::vector<std::string>{});
  EXPECT_EQ(status_of(target.path()).st_mode, target_mode) << "the link's target got a new mode";
}

// Root with the stations' group, in a folder that another account made for
// every account to write: the folder becomes root's and the group's, and no
// other account can write it any more. A failure gives the folder back as it was.
TEST_F(NewCommonPathFolder, RootGivesTheFolderToTheStationsGroupAlone) {
  if (!testing_support::can_act_as_nobody()) GTEST_SKIP() << "not root: no folder can be given to another group";
  const struct group* daemon_group = ::getgrnam("daemon");
  ASSERT_NE(daemon_group, nullptr);
  const StationsGroup group{daemon_group->gr_gid, daemon_group->gr_name};
  const std::string folder = lan.file("common");
  ASSERT_TRUE(testing_support::directory_as_nobody(folder));
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

  {
    FaultyFiles disk;
    disk.fill_after("*", 64 * 1024);
    EXPECT_EQ(make(folder, group).exit_code, 1);
  }
  const struct stat kept = status_of(folder);
  EXPECT_EQ(kept.st_mode & 07777, 0777u);
  EXPECT_NE(kept.st_uid, 0u) << "still the other account's";

  const Outcome outcome = make(folder, group);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find(folder + " belongs to group daemon now, mode 2775"), std::string::npos) << outcome.out;
  const struct stat given = status_of(folder);
  EXPECT_EQ(given.st_uid, 0u);
  EXPECT_EQ(given.st_gid, group.id);
  EXPECT_EQ(given.st_mode & 07777, 02775u);
  for (const std::string& name : made) EXPECT_EQ(status_of(folder + "/" + name).st_gid, group.id) << name;
  EXPECT_EQ(testing_support::as_nobody([&] {
              const int fd = ::open((folder + "/planted").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
              if (fd >= 0) ::close(fd);
              return fd >= 0;
            }),
            false)
      << "another account can still write the common path";
}

// A file system that refuses the group (NFS with root squash) or keeps its
// own without a word (sshfs): --init says what the folder kept and goes on.
class KeptOwnership : public dos::FileSystemWrapper {
 public:
  explicit KeptOwnership(int error) : error_(error) { dos::set_file_system(this); }
  ~KeptOwnership() { dos::set_file_system(nullptr); }
  KeptOwnership(const KeptOwnership&) = delete;
  KeptOwnership& operator=(const KeptOwnership&) = delete;
  dos::Status fchown(int, uid_t, gid_t) override { return error_ == 0 ? dos::Status{} : dos::Status::from_errno(error_); }

 private:
  int error_;
};

TEST_F(NewCommonPathFolder, AGroupTheFileSystemRefusesIsNamed) {
  const StationsGroup group{::getegid() + 1, "stations"};
  for (const int error : {EPERM, 0}) {
    SCOPED_TRACE(error);
    const std::string folder = lan.file("common" + std::to_string(error));
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    Outcome outcome;
    {
      const KeptOwnership file_server(error);
      outcome = make(folder, group);
    }
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    const struct stat kept = status_of(folder);
    const std::string ownership = "owner " + std::to_string(kept.st_uid) + ", group " + std::to_string(kept.st_gid) +
                                  ", mode " + (error == 0 ? "2775" : "777");
    EXPECT_EQ(outcome.err, "tessaron: " + folder + ": the file system kept " + ownership +
                               (error == 0 ? "" : " (Operation not permitted)") +
                               " instead of group stations, mode 2775, as NFS with root squash and sshfs do: the "
                               "stations are safe there, but every account the file server lets in may write it\n");
    EXPECT_EQ(outcome.out.find("belongs to group"), std::string::npos);
    for (const std::string& name : made) EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  }
}

// Any one of the names, in any letter case, as a file, a folder or a link:
// a station would take it for its own.
TEST_F(NewCommonPathFolder, AFolderHoldingAnyOfTheFilesIsLeftAsItWas) {
  lan.write("readme.txt", "the user's own");
  std::filesystem::create_directory(lan.file("Tessaron"));
  std::filesystem::create_symlink("/nowhere", lan.file("QXLPARMS.CFG"));
  const std::vector<std::string> before = lan.entries();
  const Outcome outcome = make(lan.path());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "");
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
  EXPECT_EQ(lan.entries(), std::vector<std::string>{});
}

}  // namespace
