/*
 * Checks the semaphore files that stations exchange through a common directory: creating, finding,
 * counting, clearing and waiting for them. Fixture tests start from a reset program state and an
 * empty bench directory that the common path points at through drive F:. A file made by sem_create
 * counts as this station's own, while one made by put stands for another station's, and several
 * tests turn on that difference. Waits run on a fake clock with scripted keys, so the moment a
 * poll notices a change can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "coord/program_reset.h"
#include "platform/fileserver/held_files.h"
#include "station/locks.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "support/fake_time.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::FakeClock;
using testing_support::ScriptedKeys;
using testing_support::TempDir;

namespace {

class Semaphores : public testing::Test {
 protected:
  void SetUp() override {
    // The program keeps its state in globals, so what an earlier test left is cleared before this
    // test sets its own values.
    reset_program_state();
    test_parameters.common_path = "F:\\BENCH";
    // The third value is the file name group_not_selected looks for; it is given here directly,
    // not built from the group.
    station_identity = StationIdentity{"001", "MAINGRP", "BMAINGRP.SEM"};
    // Lower case, though the common path says BENCH: the tests also lean on names being found
    // whatever their case.
    std::filesystem::create_directory(dir.file("bench"));
  }
  // Goes past sem_create, so the program does not take the file for one this station created.
  void put(std::string_view name) const { dir.write("bench/" + std::string(name), ""); }
  bool has(std::string_view name) const { return dir.has("bench/" + std::string(name)); }

  // Declared before the mapping that uses its path; members are destroyed in reverse order, so the
  // mapping goes before the directory.
  TempDir dir;
  DriveMapping f{'F', dir.path()};
};

}  // namespace

TEST(CommonPathJoin, InsertsOneBackslash) {
  const struct {
    const char* path;
    const char* joined;
  } cases[] = {
      {"F:\\BENCH", "F:\\BENCH\\nttest.sem"},
      {"F:\\BENCH\\", "F:\\BENCH\\nttest.sem"},
      {".", ".\\nttest.sem"},
      {"/mnt/lan", "/mnt/lan\\nttest.sem"},
  };
  for (const auto& c : cases) {
    test_parameters.common_path = c.path;
    EXPECT_EQ(common_path_join("nttest.sem"), c.joined);
  }
}

// Create and delete return 1 only for a change they made, and names match whatever their case.
TEST_F(Semaphores, CreateExistsDelete) {
  EXPECT_EQ(sem_exists("fileopt.sem"), 0);
  EXPECT_EQ(sem_create("fileopt.sem"), 1);
  EXPECT_EQ(sem_exists("FILEOPT.SEM"), 1);
  // The content shows whether a refused create truncates or replaces the file that is there.
  dir.write("bench/fileopt.sem", "untouched");
  EXPECT_EQ(sem_create("fileopt.sem"), 0);
  EXPECT_EQ(sem_create("FileOpt.Sem"), 0);
  EXPECT_EQ(dir.read("bench/fileopt.sem"), "untouched");
  EXPECT_EQ(sem_delete("FILEOPT.sem"), 1);
  EXPECT_EQ(sem_delete("fileopt.sem"), 0);
  EXPECT_FALSE(has("fileopt.sem"));

  // A missing directory gives the same 0 as an existing file, so the result alone does not tell a
  // caller which it was.
  test_parameters.common_path = "F:\\NO-SUCH-DIR";
  EXPECT_EQ(sem_create("fileopt.sem"), 0);
}

// A lock cannot be taken twice, not even by the station that holds it: the second hold_lock fails
// until release_lock has run.
TEST_F(Semaphores, LocksAreHeldOnceAndReleasedByTheirOwnFile) {
  const struct {
    Lock lock;
    const char* file;
  } cases[] = {
      {Lock::parameters, "fileopt.sem"},
      {Lock::evaluation, "evalopt.sem"},
      {Lock::statistics, "statopt.sem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A bystander: releasing a lock must delete that lock's file and no other.
    put("other.sem");
    EXPECT_TRUE(hold_lock(c.lock));
    EXPECT_TRUE(has(c.file));
    EXPECT_FALSE(hold_lock(c.lock));
    release_lock(c.lock);
    EXPECT_FALSE(has(c.file));
    EXPECT_TRUE(has("other.sem"));
    EXPECT_TRUE(hold_lock(c.lock));
    release_lock(c.lock);
  }
}

// What a station ending early (a fatal error, a signal) gives back.
TEST_F(Semaphores, TheEndReleasesOnlyTheLocksAndSelectionThisStationCreated) {
  put("evalopt.sem");  // another station's lock
  // The create of evalopt.sem fails because the file is there, so this station gains no claim to
  // it; the other nine are its own.
  for (const char* name : {"fileopt.sem", "evalopt.sem", "statopt.sem", "nttest.sem", "iotest.sem", "CBTEST.SEM",
                           "iot_yes.sem", "iot_no.sem", "notest.sem", "STB001.SEM"})
    sem_create(name);
  // Let go before the end: deleted by this station, then created by another.
  sem_delete("iotest.sem");
  // sem_delete must have ended the claim to this name, or the release below would delete the new
  // owner's file.
  put("iotest.sem");
  // Deleted by another station's start-up, then created by a third one.
  dir.write("bench/replacement", "");
  // The rename puts a different file under a name this station still has a claim to. A release
  // that went by the name alone would delete it.
  std::filesystem::rename(dir.file("bench/replacement"), dir.file("bench/nttest.sem"));

  fileserver::release_held_files();
  for (const char* gone : {"fileopt.sem", "statopt.sem", "CBTEST.SEM", "iot_yes.sem", "iot_no.sem"})
    EXPECT_FALSE(has(gone)) << gone;
  // The first three now belong to other stations. The last two were created here, but are of kinds
  // the release leaves alone.
  for (const char* kept : {"evalopt.sem", "iotest.sem", "nttest.sem", "notest.sem", "STB001.SEM"})
    EXPECT_TRUE(has(kept)) << kept;
}

TEST_F(Semaphores, ClearRemovesTheCoordinationFilesOnly) {
  for (const char* name : {"fileopt.sem", "evalopt.sem", "statopt.sem", "nttest.sem", "IOTEST.SEM", "cbtest.sem",
                           "notest.sem", "iot_yes.sem", "iot_no.sem", "STB001.SEM", "sts002.sem", "STF003.SEM",
                           "BMAINGRP.SEM", "b.sem"}) {
    put(name);
  }
  // In byte order, capitals first, to compare equal with the sorted listing. test.sem shows that
  // the extension alone does not get a file cleared.
  const std::vector<std::string> kept{"README.TXT", "iot001.x$x", "qrzhxkm.bkp", "qxlparms.cfg",
                                      "raw.dat",    "test.sem",   "yxzvq001.x$x"};
  for (const std::string& name : kept) put(name);
  // Its name fits the group files' form, B followed by .SEM, but a directory must survive.
  std::filesystem::create_directory(dir.file("bench/bdir.sem"));
  // A name holding backslashes is one name: clearing it deletes nothing outside.
  std::filesystem::create_directory(dir.file("bench/st"));
  // Were the backslashes below taken as separators, the name would lead from bench/st up two
  // levels to this file. The st directory exists so that such a path would resolve.
  dir.write("outside.sem", "");
  put("st\\..\\..\\outside.sem");

  clear_semaphores();
  EXPECT_TRUE(dir.has("outside.sem"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("bench"))) {
    const std::string name = entry.path().filename();
    if (!entry.is_directory() && name.front() != '.') left.push_back(name);
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, kept);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("bench/bdir.sem")));
}

TEST_F(Semaphores, CountCommonFiles) {
  for (const char* name : {"STB001.SEM", "stb002.sem", "sts001.sem", "yxzvq001.x$x"}) put(name);
  EXPECT_EQ(count_common_files("stb*.sem"), 2);
  EXPECT_EQ(count_common_files("sts*.sem"), 1);
  EXPECT_EQ(count_common_files("yxzvq???.x$x"), 1);
  EXPECT_EQ(count_common_files("iot_*.sem"), 0);
}

// The second post of a code returns 0 because the first one's file is still there.
TEST_F(Semaphores, PostTestSelection) {
  const struct {
    int16_t code;
    const char* name;
  } cases[] = {{test_nic, "nttest.sem"}, {test_io, "iotest.sem"}, {test_cpu, "cbtest.sem"}, {test_stop, "notest.sem"}};
  for (const auto& c : cases) {
    EXPECT_EQ(post_test_selection(c.code), 1);
    EXPECT_TRUE(has(c.name));
    EXPECT_EQ(post_test_selection(c.code), 0);
  }
  // 4 is not among the codes the poll gives for these files (1, 2, 3 and 5). The failing call runs
  // in a child process, so the test itself goes on.
  EXPECT_DEATH(post_test_selection(4), "^Assertion failed: .*code == test_nic.*, file .*semaphores\\.cpp, line [0-9]+\n$");
}

TEST_F(Semaphores, PollTestSelection) {
  EXPECT_EQ(poll_test_selection().code, 0);
  const struct {
    const char* name;
    int16_t code;
  } cases[] = {{"NTTEST.SEM", 1}, {"iotest.sem", 2}, {"CbTest.sem", 3}, {"notest.sem", 5}, {"xxtest.sem", 0}};
  for (const auto& c : cases) {
    put(c.name);
    EXPECT_EQ(poll_test_selection().code, c.code) << c.name;
    // Removed at once, so that the next name is the sole match.
    std::filesystem::remove(dir.file("bench/" + std::string(c.name)));
  }
  // Only the first match counts.
  put("nttest.sem");
  // Created later but found first. Its name stands for no test, so the poll gives 0 although
  // nttest.sem is there too.
  put("aatest.sem");
  EXPECT_EQ(poll_test_selection().code, 0);
}

// The poll's one search also tells the state of the common path, and the
// message for it is the one the path's own check gives.
TEST_F(Semaphores, PollTestSelectionTellsTheCommonPathsState) {
  EXPECT_EQ(poll_test_selection().path, dos::DirectoryState::readable);
  std::filesystem::remove_all(dir.file("bench"));
  // The first pass finds nothing under the name, the second a plain file; both count as missing.
  for (const bool as_file : {false, true}) {
    if (as_file) dir.write("bench", "");
    const SelectionPoll poll = poll_test_selection();
    EXPECT_EQ(poll.code, 0);
    EXPECT_EQ(poll.path, dos::DirectoryState::missing) << (as_file ? "a file in its place" : "removed");
    EXPECT_EQ(common_path_problem(poll.path), common_path_problem());
    // Without this, two empty messages would satisfy the comparison above.
    EXPECT_NE(common_path_problem(), "");
  }
}

// A station is left out only when group files exist and its own is not among them. With no group
// file at all nobody is left out, and batch_running becomes 0.
TEST_F(Semaphores, GroupNotSelected) {
  const struct {
    std::vector<const char*> groups;
    int result;
    int16_t batch;
  } cases[] = {
      {{}, 0, 0},
      {{"BOTHER.SEM"}, 1, 1},
      {{"BOTHER.SEM", "BMAINGRP.SEM"}, 0, 1},
      {{"bmaingrp.sem"}, 0, 1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.file("bench"));
    std::filesystem::create_directory(dir.file("bench"));
    for (const char* name : c.groups) put(name);
    // Set to the opposite of what is expected, so a call that leaves it alone fails.
    batch_running = c.batch == 0 ? 1 : 0;
    EXPECT_EQ(group_not_selected(), c.result) << c.groups.size();
    EXPECT_EQ(batch_running, c.batch) << c.groups.size();
  }
}

TEST_F(Semaphores, WaitUntilGone) {
  FakeClock clock;
  const int64_t start = clock.now_ms();
  EXPECT_EQ(wait_until_gone("nttest.sem"), 1);
  EXPECT_EQ(clock.sleeps(), 0);

  // Gone after some polls; a key other than Esc changes nothing.
  put("NTTEST.SEM");
  ScriptedKeys keys(clock, {{start, 'x'}});
  // The file goes at the first sleep that ends at 900 ms or later. The times in these tests fit
  // polls at 0, 300, 600, 900 and 1200 ms.
  clock.after_sleep = [&](int64_t now) {
    if (now - start >= 900) std::filesystem::remove(dir.file("bench/NTTEST.SEM"));
  };
  EXPECT_EQ(wait_until_gone("nttest.sem"), 1);
  EXPECT_EQ(clock.now_ms() - start, 900);
  EXPECT_EQ(keys.left(), 0u);
}

// Esc gives the same 1 as a file that has gone, and leaves the file in place.
TEST_F(Semaphores, WaitUntilGoneEndsOnEsc) {
  put("nttest.sem");
  FakeClock clock;
  const int64_t start = clock.now_ms();
  // y and Esc fall due together and are both read by the poll at 1200 ms. With one key per poll,
  // Esc would wait until the next.
  ScriptedKeys keys(clock, {{start, 'x'}, {start + 1000, 'y'}, {start + 1000, dos::key_esc}});
  EXPECT_EQ(wait_until_gone("nttest.sem"), 1);
  EXPECT_EQ(clock.now_ms() - start, 1200);  // the first poll after the Esc
  EXPECT_EQ(keys.left(), 0u);
  EXPECT_TRUE(has("nttest.sem"));
}

TEST_F(Semaphores, WaitIoDecision) {
  FakeClock clock;
  put("iot_yes.sem");
  EXPECT_EQ(wait_io_decision(), 1);
  std::filesystem::remove(dir.file("bench/iot_yes.sem"));
  put("iot_no.sem");
  EXPECT_EQ(wait_io_decision(), 0);
  std::filesystem::remove(dir.file("bench/iot_no.sem"));
  EXPECT_EQ(clock.sleeps(), 0);

  const int64_t start = clock.now_ms();
  // The answer arrives during the wait and in capitals; the poll at 600 ms must see it.
  clock.after_sleep = [&](int64_t now) {
    if (now - start >= 600) put("IOT_YES.SEM");
  };
  EXPECT_EQ(wait_io_decision(), 1);
  EXPECT_EQ(clock.now_ms() - start, 600);
}

// Esc counts as a no, the same 0 that iot_no.sem gives. Pressed at 700 ms, it is seen by the poll
// at 900.
TEST_F(Semaphores, WaitIoDecisionEndsOnEsc) {
  FakeClock clock;
  const int64_t start = clock.now_ms();
  ScriptedKeys keys(clock, {{start, 'x'}, {start + 700, dos::key_esc}});
  EXPECT_EQ(wait_io_decision(), 0);
  EXPECT_EQ(clock.now_ms() - start, 900);
  EXPECT_EQ(keys.left(), 0u);
}
