#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/dos/search.h"
#include "platform/fileserver/server_clock.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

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
