/*
 * Takes two stamps from a drive mapped to a temporary directory, as a root path and as a bare
 * lower-case drive, and checks their order, that no file remains and that a missing directory
 * yields nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/search.h"
#include "platform/fileserver/server_clock.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

TEST(ServerNow, StampsAHiddenFileOfItsOwn) {
  TempDir dir;
  DriveMapping f('F', dir.path());
  const auto first = fileserver::server_now("F:\\");
  const auto second = fileserver::server_now("f:");
  ASSERT_TRUE(first && second);
  EXPECT_LE(first->tv_sec, second->tv_sec);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});  // the stamp file is this process's own
  EXPECT_TRUE(dos::find_files("F:\\*.*").empty());
  EXPECT_FALSE(fileserver::server_now("F:\\missing"));
}
