#pragma once
// A tmpfs of a few pages mounted over a test's directory, so that a write
// runs out of space where the test wants it to. Mounting needs root: a test
// without it skips, saying why.

#include <cstddef>
#include <string>

namespace testing_support {

class SmallDisk {
 public:
  // Mounts over the directory and makes it the current one again, since the
  // old current directory is the one now hidden underneath.
  explicit SmallDisk(std::string directory);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Takes every free page: only the unused ends of the last pages of the
  // files already there can still be written.
  void fill() const;
  // Bytes of content that leave exactly room bytes free in a file's last page.
  static std::size_t leaving_room(std::size_t room);

 private:
  std::string directory_;
  bool mounted_ = false;
};

}  // namespace testing_support

// Skips the test visibly when the disk could not be mounted.
#define SKIP_UNLESS_MOUNTED(disk) \
  if (!(disk).mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): no full-disk test"
