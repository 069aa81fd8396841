/*
 * Mounts a tmpfs of sixteen memory pages over a directory, fills it up on demand and unmounts it
 * at the end. The constructor records whether the mount worked, and the destructor undoes nothing
 * unless it did.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace testing_support {

namespace {

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

}  // namespace

SmallDisk::SmallDisk(std::string directory) : directory_(std::move(directory)) {
  // The size is given in whole pages because tmpfs hands out space by the page.
  const std::string options = "size=" + std::to_string(16 * page_size());
  mounted_ = ::mount("tessaron-test", directory_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (mounted_) std::filesystem::current_path(directory_);
}

SmallDisk::~SmallDisk() {
  if (!mounted_) return;
  // Off the mount first, or it would stay busy.
  std::filesystem::current_path(std::filesystem::path(directory_).parent_path());
  if (::umount(directory_.c_str()) != 0) ::umount2(directory_.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const {
  const int fd = ::open((directory_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::array<char, 4096> zeros{};
  // A short write still counts as progress; the loop ends once write returns -1 for lack of space.
  while (::write(fd, zeros.data(), zeros.size()) > 0) {
  }
  ::close(fd);
}

// With 4096-byte pages, a room of 100 gives 3996; room must not exceed the page size, since the
// subtraction is unsigned.
std::size_t SmallDisk::leaving_room(std::size_t room) { return page_size() - room; }

}  // namespace testing_support
