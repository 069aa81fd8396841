#include "platform/fileserver/held_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

namespace {

// Appends to the file until its change time has moved, which a coarse file
// system clock may take a few milliseconds to do.
void write_to(const std::string& path) {
  struct stat before {}, now {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  do {
    std::FILE* file = std::fopen(path.c_str(), "a");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
  } while (now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec &&
           ::usleep(1000) == 0);
}

// A test file is written long after it is held: it is still this process's
// to remove at the end, while a lock changed by another process is not.
TEST(HeldFiles, AWrittenFileIsReleasedAfterItsWritesAHeldLockChangedByOthersStays) {
  const TempDir dir;
  const DriveMapping f{'F', dir.path()};
  dir.write("iot001.x$x", "");
  dir.write("lock.sem", "");
  fileserver::hold_written_file("F:\\iot001.x$x");
  fileserver::hold_file("F:\\lock.sem");
  write_to(dir.file("iot001.x$x"));
  write_to(dir.file("lock.sem"));
  fileserver::release_held_files();
  EXPECT_FALSE(dir.has("iot001.x$x"));
  EXPECT_TRUE(dir.has("lock.sem"));
  fileserver::let_go_file("F:\\lock.sem");
}

}  // namespace
