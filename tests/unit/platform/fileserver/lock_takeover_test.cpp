#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/fileserver/lock_takeover.h"
#include "station/locks.h"
#include "support/lock_holders.h"
#include "support/other_user.h"
#include "support/temp_lan.h"

namespace {

namespace fs = std::filesystem;

class LockTakeover : public TempLan {
 protected:
  void SetUp() override {
    TempLan::SetUp();
    // Every user of the LAN may write the common path, and it is not sticky.
    fs::permissions(dir(), fs::perms::all);
  }
  // Releases both locks whether or not the test took them, and before the base class clears up, so
  // none stays held into the next test.
  void TearDown() override {
    for (const Lock lock : {Lock::parameters, Lock::evaluation}) release_lock(lock);
    TempLan::TearDown();
  }
  void make_old(const std::string& name, int seconds_ago) const {
    fs::last_write_time(lan->file(name), fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  // Gives 0 for a missing file, so a lock that is gone both before and after compares as
  // unchanged.
  ino_t inode_of(const std::string& name) const {
    struct stat info {};
    return ::lstat(lan->file(name).c_str(), &info) == 0 ? info.st_ino : 0;
  }
  bool no_taken_file_left() const {
    for (const std::string& name : lan->entries())
      if (name.starts_with(fileserver::breaking_lock_prefix)) return false;
    return true;
  }
};

// What another station does between this station's judgement of a stale
// lock and its rename: only the file judged, with the stamp judged, is taken.
TEST_F(LockTakeover, OnlyTheFileJudgedStaleIsTakenAnythingElseStays) {
  const struct {
    const char* meanwhile;
    std::function<void()> act;
    bool taken;
  } cases[] = {
      {"nothing", [] {}, true},
      {"its holder stamped it again", [this] { make_old("fileopt.sem", 0); }, false},
      {"another station took it over and made it anew",
       [this] {
         // The new file may be given the freed inode number again; its fresh stamp still tells it
         // from the one judged.
         fs::remove(lan->file("fileopt.sem"));
         put("fileopt.sem");
       },
       false},
      {"its holder released it", [this] { fs::remove(lan->file("fileopt.sem")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    put("fileopt.sem");
    make_old("fileopt.sem", 120);
    const fileserver::LockLook judged = fileserver::look_at_lock(dir() + "/fileopt.sem");
    ASSERT_TRUE(judged.plain);
    c.act();
    // Noted after the act and not before it, since the act itself may have removed or remade the
    // lock.
    const bool there_before = exists("fileopt.sem");
    const ino_t inode_before = inode_of("fileopt.sem");
    EXPECT_EQ(fileserver::take_over_lock(dir() + "/fileopt.sem", judged), c.taken);
    if (c.taken) {
      EXPECT_FALSE(exists("fileopt.sem"));
    } else {
      EXPECT_EQ(exists("fileopt.sem"), there_before);
      EXPECT_EQ(inode_of("fileopt.sem"), inode_before) << "the lock now under the name is not the one that was there";
    }
    EXPECT_TRUE(no_taken_file_left());
    fs::remove(lan->file("fileopt.sem"));
  }
}

// Another user's lock, of a station that died, holds no one out for ever; one
// without a mark is never judged by its age; a link in a lock's place is
// nobody's lock to take.
TEST_F(LockTakeover, ARefusedLockIsJudgedByItsMark) {
  const auto made_by_nobody = testing_support::as_nobody([this] {
    testing_support::leave_lock(dir(), "fileopt.sem", 200, true);
    testing_support::leave_lock(dir(), "statopt.sem", 3600, false);
    return true;
  });
  if (!made_by_nobody) GTEST_SKIP() << "needs root to make another user's file";
  const std::string mark = testing_support::lock_mark_of(dir(), "fileopt.sem");
  make_old(mark, 30);
  EXPECT_FALSE(hold_lock(Lock::parameters)) << "a lock with a fresh mark taken";
  EXPECT_FALSE(hold_lock(Lock::statistics)) << "an unmarked lock judged by its age";
  make_old(mark, 120);
  EXPECT_TRUE(hold_lock(Lock::parameters)) << "another user's stale lock refuses for ever";
  EXPECT_TRUE(lock_taken_over(Lock::parameters));
  EXPECT_FALSE(exists(mark)) << "the dead holder's mark left behind";
  struct stat info {};
  ASSERT_EQ(::lstat(lan->file("fileopt.sem").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid()) << "the lock is not made anew";
  EXPECT_TRUE(no_taken_file_left());

  put("old", "kept");
  make_old("old", 120);
  fs::create_symlink(lan->file("old"), lan->file("evalopt.sem"));
  EXPECT_FALSE(hold_lock(Lock::evaluation));
  EXPECT_TRUE(fs::is_symlink(lan->file("evalopt.sem")));
  EXPECT_EQ(bytes_of("old"), "kept");
}

}  // namespace
