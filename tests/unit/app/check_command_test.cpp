// tessaron --check: a verdict for each property the stations need of a
// file server, the first failure named, and the directory left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/check_command.h"
#include "app/check_files.h"
#include "app/check_race.h"
#include "platform/dos/file_system.h"
#include "platform/fileserver/held_files.h"
#include "support/faulty_files.h"
#include "support/temp_dir.h"
#include "support/undated_fs.h"

namespace {

using testing_support::FaultyFiles;
using testing_support::TempDir;
using testing_support::UndatedDirectory;

// A file server with one of the faults some servers have.
class OddServer : public dos::FileSystemWrapper {
 public:
  // Each test picks one fault, and the overrides below act on that one alone. Every other call
  // goes through to the target as it came.
  enum class Fault { none, no_exclusive, rename_refused, no_append, open_file_busy, undated, two_second_times, slow_stamp };
  // The object puts itself in the path of the program's file calls for as long as it lives, so its
  // scope decides which calls meet the fault.
  explicit OddServer(Fault fault) : fault_(fault) { dos::set_file_system(this); }
  ~OddServer() { dos::set_file_system(nullptr); }
  OddServer(const OddServer&) = delete;
  OddServer& operator=(const OddServer&) = delete;

  dos::Status open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) override {
    // Without O_EXCL, creating a name that exists opens the file instead of failing with EEXIST.
    if (fault_ == Fault::no_exclusive) flags &= ~O_EXCL;
    // Without O_APPEND, each descriptor writes at its own offset, so two descriptors starting at 0
    // overwrite each other.
    if (fault_ == Fault::no_append) flags &= ~O_APPEND;
    // Only the first open that truncates is held up, for 2.1 seconds. slowed_ lets the later ones
    // through at once.
    if (fault_ == Fault::slow_stamp && (flags & O_TRUNC) != 0 && !slowed_) {
      slowed_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    const dos::Status opened = target().open_at(directory, path, flags, mode, fd);
    // Recorded only on success, for remove_at() to tell which paths are open.
    if (opened) open_[fd] = path;
    return opened;
  }
  dos::Status close(int fd) override {
    // Forgotten before the close, since the system may hand the same number to the next open.
    open_.erase(fd);
    return target().close(fd);
  }
  dos::Status rename(const std::string& from, const std::string& to, unsigned flags) override {
    // Refused before the target sees it, so both names stay as they were.
    if (fault_ == Fault::rename_refused) return dos::Status::from_errno(EBUSY, to);
    return target().rename(from, to, flags);
  }
  dos::Status remove_at(int directory, const std::string& path) override {
    // Paths are compared as text and the directory descriptor is not considered, so a file counts
    // as open only under the spelling it was opened with.
    for (const auto& [fd, opened] : open_)
      if (fault_ == Fault::open_file_busy && opened == path) return dos::Status::from_errno(EBUSY, path);
    return target().remove_at(directory, path);
  }
  dos::Status fstat(int fd, struct stat& info) override {
    const dos::Status looked = target().fstat(fd, info);
    // One fixed time for each regular file, so no stamp can be seen to move it. Directories keep
    // their real times.
    if (fault_ == Fault::undated && S_ISREG(info.st_mode)) info.st_mtim = {1'000'000'000, 0};
    // Rounds down to an even second and drops the fraction: 1001.7 becomes 1000, and 1002.3
    // becomes 1002.
    if (fault_ == Fault::two_second_times) info.st_mtim = {info.st_mtim.tv_sec / 2 * 2, 0};
    return looked;
  }

 private:
  Fault fault_;
  bool slowed_ = false;
  std::map<int, std::string> open_;
};

struct Outcome {
  int exit_code;
  std::string out;
};

// Runs the check in this process with stdout captured. The exit code is taken first, and the text
// is collected only once the check has returned.
Outcome check(const std::string& directory, const CheckSettings& settings = {}) {
  testing::internal::CaptureStdout();
  const int code = check_common_path(directory, settings);
  return {code, testing::internal::GetCapturedStdout()};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // Only text closed by a newline counts as a line: "a\nb" gives just "a", and an empty text gives
  // no lines.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// A directory with a station's files in it, which a check must leave alone.
struct UsedDirectory {
  // The listing is taken after both files are written, dot-file included, so comparing it later
  // shows anything a check left behind or removed.
  UsedDirectory() {
    dir.write("qxlparms.cfg", "parameters\r\n");
    dir.write(".profile", "mine");
    before = dir.entries();
  }
  TempDir dir;
  std::vector<std::string> before;
};

TEST(Check, AGoodDirectoryIsFitAndLeftAsItWas) {
  UsedDirectory used;
  const Outcome outcome = check(used.dir.path());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
  const std::vector<std::string> lines = lines_of(outcome.out);
  // One heading, seven properties and the closing verdict.
  ASSERT_EQ(lines.size(), 9u) << outcome.out;
  EXPECT_EQ(lines.front().find("Checking " + used.dir.path() + " from "), 0u);
  const char* properties[] = {"exclusive create", "rename over an open file", "append", "removal of an open file",
                              "stamp moves the time", "time resolution", "stamp round trip"};
  // Offset by one to pass over the heading. A line may go on after "fit" with a detail in
  // brackets.
  for (std::size_t i = 0; i < std::size(properties); ++i)
    EXPECT_EQ(lines[i + 1].find(std::string(properties[i]) + ": fit"), 0u) << lines[i + 1];
  // Index 6 is the sixth property, after the heading at 0.
  EXPECT_EQ(lines[6], "time resolution: fit (fractions of a second)");
  EXPECT_EQ(lines.back(), "fit");
  EXPECT_EQ(used.dir.entries(), used.before);
  EXPECT_EQ(used.dir.read("qxlparms.cfg"), "parameters\r\n");
}

TEST(Check, EachFaultOfAServerIsNamedAndTheFirstIsTheVerdict) {
  using Fault = OddServer::Fault;
  // line is the start of an expected line, which leaves room for figures that vary, such as the
  // median. summary is the whole last line. The undated server appears twice because it fails two
  // properties, and the summary names the earlier one both times.
  const struct {
    Fault fault;
    const char* line;
    const char* summary;
  } cases[] = {
      {Fault::no_exclusive, "exclusive create: not fit: a second exclusive create of the same name succeeded",
       "not fit: exclusive create"},
      {Fault::rename_refused, "rename over an open file: not fit: the rename failed: Device or resource busy",
       "not fit: rename over an open file"},
      {Fault::no_append, "append: not fit: writes appended by two descriptors do not follow each other in the file",
       "not fit: append"},
      {Fault::open_file_busy, "removal of an open file: not fit: the removal failed: Device or resource busy",
       "not fit: removal of an open file"},
      {Fault::undated, "stamp moves the time: not fit: its server leaves a file's time unchanged when the file is stamped",
       "not fit: stamp moves the time"},
      {Fault::undated, "time resolution: not fit: no stamp moved the file's time", "not fit: stamp moves the time"},
      {Fault::two_second_times, "time resolution: not fit: times move in steps of 2000 ms, coarser than a second",
       "not fit: time resolution"},
      {Fault::slow_stamp, "stamp round trip: not fit: median ", "not fit: stamp round trip"},
  };
  for (const auto& c : cases) {
    UsedDirectory used;
    // Declared outside the block so that the odd server is gone before the directory is listed and
    // compared.
    Outcome outcome;
    {
      OddServer server(c.fault);
      outcome = check(used.dir.path());
    }
    EXPECT_EQ(outcome.exit_code, 1) << outcome.out;
    const std::vector<std::string> lines = lines_of(outcome.out);
    ASSERT_FALSE(lines.empty());
    // The failing line may stand anywhere in the output, since other properties can fail along
    // with it.
    bool named = false;
    for (const std::string& line : lines) named = named || line.starts_with(c.line);
    EXPECT_TRUE(named) << c.line << "\n" << outcome.out;
    EXPECT_EQ(lines.back(), c.summary);
    EXPECT_EQ(used.dir.entries(), used.before) << c.line;
  }
}

// A full disk, and a directory where nothing can be made, as the support's
// wrapper makes them: every property that needs what fails says so.
TEST(Check, AFullDiskAndAReadOnlyDirectoryAreNotFit) {
  UsedDirectory used;
  Outcome full, refused;
  {
    FaultyFiles faults;
    // With no room from the first byte, empty files can still be made but nothing can be written
    // into them.
    faults.fill_after("*", 0);
    full = check(used.dir.path());
  }
  {
    FaultyFiles faults;
    faults.fail_creates("*", EACCES);
    refused = check(used.dir.path());
  }
  EXPECT_EQ(full.exit_code, 1);
  // An exclusive create writes no content, so it passes on a full disk. The rename needs a file
  // with something in it and is the first to fail.
  EXPECT_NE(full.out.find("\nexclusive create: fit\n"), std::string::npos) << full.out;
  EXPECT_NE(full.out.find("\nrename over an open file: not fit: the file to be replaced cannot be written: No space "
                          "left on device\n"),
            std::string::npos)
      << full.out;
  EXPECT_NE(full.out.find("\nstamp moves the time: fit\n"), std::string::npos) << "a stamp needs no room\n" << full.out;
  EXPECT_EQ(lines_of(full.out).back(), "not fit: rename over an open file");
  EXPECT_EQ(refused.exit_code, 1);
  // When no file can be made, even the first property fails, and it becomes the verdict.
  EXPECT_NE(refused.out.find("\nexclusive create: not fit: a file cannot be made: Permission denied\n"), std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("\nstamp round trip: not fit: a file to stamp cannot be made: Permission denied\n"),
            std::string::npos)
      << refused.out;
  EXPECT_EQ(lines_of(refused.out).back(), "not fit: exclusive create");
  // Covers both runs: neither the full disk nor the refused creates may leave anything behind.
  EXPECT_EQ(used.dir.entries(), used.before);
}

TEST(Check, AFolderThatIsNotThereOrNoFolderCannotBeChecked) {
  TempDir dir;
  dir.write("file", "x");
  // Both refusals collect in one stderr capture, which stays open while check() captures stdout on
  // its own.
  testing::internal::CaptureStderr();
  EXPECT_EQ(check(dir.file("missing")).exit_code, 1);
  EXPECT_EQ(check(dir.file("file")).exit_code, 1);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(dir.file("missing") + ": No such file or directory\n"), std::string::npos) << told;
  EXPECT_NE(told.find(dir.file("file") + ": not a folder\n"), std::string::npos) << told;
}

// The server whose stamps leave a file's time (ceph-fuse's truncate did).
TEST(Check, AServerThatLeavesAStampedFilesTimeIsNotFit) {
  UndatedDirectory undated;
  // Has to come before the check: without the mount, the path is an ordinary directory whose
  // stamps do move the time.
  SKIP_UNLESS_UNDATED_MOUNTED(undated);
  const Outcome outcome = check(undated.mount().path());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.out.find("\nstamp moves the time: not fit: its server leaves a file's time unchanged when the file "
                             "is stamped\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(lines_of(outcome.out).back(), "not fit: stamp moves the time");
  // Looks at the server's own directory and not through the mount, so a leftover cannot be hidden
  // by the server under test.
  EXPECT_EQ(undated.backing().entries(), std::vector<std::string>{});
}

// Stations of one check, each a process of its own; the verdict lines of each.
std::vector<std::vector<CheckVerdict>> race(const std::string& directory, int stations, OddServer::Fault fault) {
  std::vector<std::pair<pid_t, int>> children;
  for (int i = 0; i < stations; ++i) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_ends[0]);
      // Outlives the block below, so the station's files and then the odd server are gone before
      // the verdicts are sent.
      std::string text;
      {
        OddServer server(fault);
        CheckFiles files(directory);
        // One verdict to a line, its three fields parted by tabs. lines_of() and the two finds in
        // the parent take this apart again, so no field may hold a tab or a newline.
        for (const CheckVerdict& each : race_stations(files, stations, 10000))
          text += each.property + "\t" + each.failure + "\t" + each.detail + "\n";
      }
      // The clock file goes with what else the station holds, as at its end.
      fileserver::release_held_files();
      // The child then leaves by _exit, which skips the exit handlers and the stdio buffers it
      // inherited from the test process.
      const bool written = ::write(pipe_ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::_exit(written ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    // Only the read end is kept. If the parent still held the write end, the reading loop below
    // would never see the end of the text.
    children.emplace_back(child, pipe_ends[0]);
  }
  std::vector<std::vector<CheckVerdict>> verdicts;
  for (const auto& [child, from] : children) {
    std::string text;
    char block[4096];
    // Reads until the child has closed its end, as a text may arrive in several pieces. The child
    // is waited for only after that, so it cannot block on a full pipe.
    for (ssize_t got; (got = ::read(from, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(got));
    ::close(from);
    ::waitpid(child, nullptr, 0);
    std::vector<CheckVerdict>& station = verdicts.emplace_back();
    for (const std::string& line : lines_of(text)) {
      // For "stations\t\t3 took part" the tabs are at 8 and 9, which gives the property
      // "stations", an empty failure and the detail from 10 on.
      const std::size_t tab = line.find('\t'), second = line.find('\t', tab + 1);
      station.push_back({line.substr(0, tab), line.substr(tab + 1, second - tab - 1), line.substr(second + 1)});
    }
  }
  return verdicts;
}

TEST(CheckRace, StationsStartedTogetherFindEachOtherAndRaceFairly) {
  UsedDirectory used;
  // The limit of 10000 in race() is in milliseconds, which leaves slow starters ten seconds to
  // appear.
  const std::vector<std::vector<CheckVerdict>> stations = race(used.dir.path(), 3, OddServer::Fault::none);
  ASSERT_EQ(stations.size(), 3u);
  std::set<std::string> took_part;
  for (const std::vector<CheckVerdict>& verdicts : stations) {
    ASSERT_EQ(verdicts.size(), 5u);
    const char* properties[] = {"stations", "exclusive create race", "rename seen whole", "create seen within a poll",
                                "removal seen within a poll"};
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      EXPECT_EQ(verdicts[i].property, properties[i]);
      // An empty failure means that the property held.
      EXPECT_EQ(verdicts[i].failure, "") << verdicts[i].property;
    }
    EXPECT_EQ(verdicts[0].detail.find("3 took part: "), 0u);
    // Equal details collapse in the set, so a size of one at the end proves that all three
    // stations listed the same participants.
    took_part.insert(verdicts[0].detail);
    EXPECT_EQ(verdicts[1].detail, "one winner in each of 20 rounds, each of a name the last round's winner gave up");
  }
  EXPECT_EQ(took_part.size(), 1u) << "every station names the same ones";
  EXPECT_EQ(used.dir.entries(), used.before);
}

// What smbnetfs does now and then: an exclusive create that is not.
TEST(CheckRace, CreatesThatAreNotExclusiveGiveRoundsOfTwoWinners) {
  UsedDirectory used;
  const std::vector<std::vector<CheckVerdict>> stations = race(used.dir.path(), 2, OddServer::Fault::no_exclusive);
  ASSERT_EQ(stations.size(), 2u);
  for (const std::vector<CheckVerdict>& verdicts : stations) {
    ASSERT_EQ(verdicts.size(), 5u);
    // With O_EXCL dropped, both stations win every round. Only the start is compared, because the
    // text goes on after the number of winners.
    EXPECT_EQ(verdicts[1].failure.find("20 of 20 rounds went wrong: round 1 had 2 winners, "), 0u) << verdicts[1].failure;
  }
  EXPECT_EQ(used.dir.entries(), used.before);
}

TEST(CheckRace, AStationThatDoesNotComeIsNamed) {
  UsedDirectory used;
  CheckFiles files(used.dir.path());
  // This process is the only station of the two expected, so the wait runs its full 1000 ms, shown
  // as "1 s" in the failure.
  const std::vector<CheckVerdict> verdicts = race_stations(files, 2, 1000);
  // Without all its stations the check ends at the first verdict, and no race is reported.
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].failure, "1 of 2 came within 1 s: " + station_text(files.station()));
}

}  // namespace
