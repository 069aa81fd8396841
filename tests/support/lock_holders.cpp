/*
 * Makes lock files and their marks with backdated change times, so that a lock looks as if it was
 * left a chosen while ago.
 */
#include "support/lock_holders.h"

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <filesystem>
#include <fstream>

#include "station/common_files.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

void make_old(const fs::path& file, int seconds_ago) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

}  // namespace

std::string lock_mark_of(const std::string& directory, const std::string& lock) {
  struct stat info {};
  // lstat takes the time of the lock itself, not of a link's target. A lock that is not there
  // gives an empty name.
  if (::lstat((directory + "/" + lock).c_str(), &info) != 0) return {};
  return std::string(lock_mark_prefix) + lock + "." + std::to_string(info.st_mtim.tv_sec);
}

void leave_lock(const std::string& directory, const std::string& lock, int seconds_ago, bool marked) {
  const fs::path file = fs::path(directory) / lock;
  if (!fs::exists(file)) std::ofstream{file};
  make_old(file, seconds_ago);
  if (!marked) return;
  // The mark's name carries the lock's change time in seconds, so it must be worked out after the
  // lock is backdated.
  const fs::path mark = fs::path(directory) / lock_mark_of(directory, lock);
  std::ofstream{mark};
  make_old(mark, seconds_ago);
}

}  // namespace testing_support
