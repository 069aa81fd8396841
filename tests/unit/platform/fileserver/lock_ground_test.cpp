#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fileserver/lock_ground.h"
#include "platform/fileserver/lock_stamps.h"
#include "support/fake_time.h"
#include "support/temp_dir.h"
#include "support/undated_fs.h"

using testing_support::DriveMapping;
using testing_support::FakeClock;
using testing_support::TempDir;
using testing_support::UndatedDirectory;

// A server that dates stamps holds locks; one whose stamp leaves the time
// where it was (ceph-fuse's ftruncate did) is named for it. Either way the
// file tried is gone again.
TEST(LockGround, AServerThatLeavesAStampedFilesTimeIsNamed) {
  TempDir plain;
  DriveMapping f('F', plain.path());
  EXPECT_EQ(fileserver::lock_fault("F:\\"), "");
  EXPECT_EQ(plain.entries(), std::vector<std::string>{});
  EXPECT_EQ(fileserver::lock_fault("F:\\missing"), "") << "a directory that is not there is told of elsewhere";

  UndatedDirectory undated;
  SKIP_UNLESS_UNDATED_MOUNTED(undated);
  DriveMapping g('G', undated.mount().path());
  EXPECT_EQ(fileserver::lock_fault("G:\\"), "its server leaves a file's time unchanged when the file is stamped");
  EXPECT_EQ(undated.backing().entries(), std::vector<std::string>{});
}

// A held lock whose stamps leave its time where it was counts as failed
// once the coarsest server would have moved it; a dated one never does.
TEST(LockGround, AHeldLockWhoseStampsLeaveItsTimeFails) {
  UndatedDirectory undated;
  SKIP_UNLESS_UNDATED_MOUNTED(undated);
  TempDir plain;
  DriveMapping f('F', plain.path());
  DriveMapping g('G', undated.mount().path());
  FakeClock clock;
  plain.write("FILEOPT.SEM", "");
  undated.mount().write("FILEOPT.SEM", "");
  fileserver::hold_stamped("F:\\FILEOPT.SEM");
  fileserver::hold_stamped("G:\\FILEOPT.SEM");
  EXPECT_FALSE(fileserver::stamp_failed("G:\\FILEOPT.SEM")) << "the first stamp has nothing to move from";
  for (int period = 0; period < 2; ++period) {
    clock.sleep_ms(fileserver::stamp_period_ms);
    fileserver::stamp_held_files();
  }
  EXPECT_FALSE(fileserver::stamp_failed("F:\\FILEOPT.SEM"));
  EXPECT_TRUE(fileserver::stamp_failed("G:\\FILEOPT.SEM"));
  EXPECT_EQ(undated.backing().read("FILEOPT.SEM"), "") << "a lock stays empty";
  fileserver::release_stamped("F:\\FILEOPT.SEM");
  fileserver::release_stamped("G:\\FILEOPT.SEM");
}
