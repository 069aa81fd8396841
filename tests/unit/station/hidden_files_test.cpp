/*
 * Each test fills a temporary LAN directory with hidden files, sets their modification times back
 * and checks what the clean-up leaves. A file goes only if its name has one of the program's own
 * forms and its age is past a limit that lies between the 10 and 120 seconds used here. The first
 * test reaches the clean-up through clear_semaphores, the second calls it directly with a lock
 * file present.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "station/hidden_files.h"
#include "station/semaphores.h"
#include "support/temp_lan.h"

namespace {

namespace fs = std::filesystem;

class HiddenFiles : public TempLan {
 protected:
  // Call this after the file is written, because writing sets its time to now.
  void make_old(const std::string& name, int seconds_ago) const {
    fs::last_write_time(lan->file(name), fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago),
                        ignored);
  }
  // Mutable because make_old is const; the error is dropped, so a time that could not be set shows
  // only in the later checks.
  mutable std::error_code ignored;
};

// What a station killed by SIGKILL, or between a write and its rename, leaves;
// a common path may also be someone's own folder.
TEST_F(HiddenFiles, TheCleanUpRemovesOnlyTheProgramsOwnStaleHiddenFiles) {
  // A temporary name ends in exactly six letters or digits: abc12 is one short and abc12- has a
  // hyphen, so both stay at 120 seconds. Likewise 002 is a station's number in the capture file's
  // name and 0002 is not.
  const struct {
    const char* name;
    int seconds_ago;
    bool removed;
  } cases[] = {
      {".tessaron-clock.ws2.4242", 120, true},
      {".tessaron-clock.ws3.4343", 10, false},
      {".tessaron-breaking.fileopt.sem", 120, true},
      {".tessaron-check.ws2.4242", 120, true},
      {".tessaron-check.ws2.4242.round7", 120, true},
      {".tessaron-check.ws3.4343.seen", 10, false},
      {".qxlparms.cfg.AbC123", 120, true},
      {".QXLPARMS.CFG.abc123", 120, true},
      {".qxlparms.cfg.x1y2z3", 10, false},
      {".qxlparms.cfg.abc12", 120, false},
      {".qxlparms.cfg.abc12-", 120, false},
      {".qrzhxkm.bkp.zzzzzz", 120, true},
      {".stat.dat.Q1w2E3", 120, true},
      {".yxzvq002.x$x.Q1w2E3", 120, true},
      {".yxzvq0002.x$x.Q1w2E3", 120, false},
      {"..tessaron-present.002.a1b2c3", 120, true},
      {".tessaron-present.002", 120, false},
      {".raw.dat.Q1w2E3", 120, false},
      {".profile", 120, false},
      {".bashrc.AbC123", 120, false},
      {"qxlparms.cfg.AbC123", 120, false},
      {".tessaron-holder.fileopt.sem.1799000000", 120, true},
      {".tessaron-holder.EVALOPT.SEM.1799000000", 120, true},
      {".tessaron-holder.statopt.sem.1799000000", 10, false},
      {".tessaron-holder.other.sem.1799000000", 120, false},
  };
  for (const auto& c : cases) {
    put(c.name, "x");
    make_old(c.name, c.seconds_ago);
  }
  put("outside", "kept");
  make_old("outside", 120);
  // Both the link and the directory have names of the right form. The link leads to an old regular
  // file, so a check that followed it would take it for a stale one.
  fs::create_symlink(lan->file("outside"), lan->file(".qxlparms.cfg.LINK01"));
  fs::create_directory(lan->file(".stat.dat.DIR001"));
  make_old(".stat.dat.DIR001", 120);

  clear_semaphores();
  for (const auto& c : cases) EXPECT_EQ(exists(c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(lan->file(".qxlparms.cfg.LINK01")));
  EXPECT_EQ(bytes_of("outside"), "kept");
  EXPECT_TRUE(fs::is_directory(lan->file(".stat.dat.DIR001")));
}

// A stale mark beside its lock is how a dead holder is known: it stays until
// the lock is taken over.
TEST_F(HiddenFiles, AStaleMarkStaysWhileItsLockIsThere) {
  // The same mark, equally old, is removed in the test above, where no lock stands beside it.
  put("fileopt.sem");
  put(".tessaron-holder.fileopt.sem.1799000000");
  make_old(".tessaron-holder.fileopt.sem.1799000000", 120);
  remove_stale_own_hidden_files();
  EXPECT_TRUE(exists(".tessaron-holder.fileopt.sem.1799000000"));
}

}  // namespace
