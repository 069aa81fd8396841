#include "platform/dos/lock_stamps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/drives.h"
#include "platform/dos/held_files.h"

namespace dos {

namespace {

struct Held {
  std::string dos_path;
  std::string host_path;
  // Written again at each stamp; empty: the file is truncated instead.
  std::string content;
  int32_t period_ms;
  ClockReading last_stamp;
  bool failed = false;
};
std::vector<Held> held;

int32_t since(ClockReading then) {
  const ClockReading now = read_clock();
  return static_cast<int32_t>((int64_t{now.seconds} - then.seconds) * 1000 + (now.millis - then.millis));
}

// The same bytes over the same bytes: a reader meets the whole content at any time.
bool rewrite(int fd, const std::string& content) {
  return ::pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size());
}

// A file gone meanwhile is not made again, and only a plain file of ours is
// written: never what a link or a FIFO put in its place leads to.
bool stamp(const Held& file) {
  int fd;
  do fd = ::open(file.host_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat before {};
  struct stat after {};
  const bool stamped = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) &&
                       (file.content.empty() ? ::ftruncate(fd, 0) == 0 : rewrite(fd, file.content)) &&
                       ::fstat(fd, &after) == 0;
  if (stamped) held_file_changed(before, after);
  ::close(fd);
  return stamped;
}

void stamp_now(Held& file) {
  file.failed = !stamp(file);
  file.last_stamp = read_clock();
}

}  // namespace

void hold_stamped(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return;
  release_stamped(dos_path);
  held.push_back({std::string(dos_path), *path, {}, stamp_period_ms, {}, false});
  stamp_now(held.back());
}

void hold_rewritten(std::string_view dos_path, std::string content) {
  const auto path = host_path(dos_path);
  if (!path) return;
  release_stamped(dos_path);
  // Just written: that was its stamp, the next one is a period away.
  held.push_back({std::string(dos_path), *path, std::move(content), rewrite_period_ms, read_clock(), false});
}

bool stamp_failed(std::string_view dos_path) {
  return std::any_of(held.begin(), held.end(),
                     [dos_path](const Held& file) { return file.dos_path == dos_path && file.failed; });
}

void release_stamped(std::string_view dos_path) {
  std::erase_if(held, [dos_path](const Held& file) { return file.dos_path == dos_path; });
}

void stamp_held_files() {
  for (Held& file : held) {
    if (since(file.last_stamp) >= file.period_ms) stamp_now(file);
  }
}

int32_t until_next_stamp(int32_t ms) {
  for (const Held& file : held) {
    const int32_t due = std::max(0, file.period_ms - since(file.last_stamp));
    ms = ms < 0 ? due : std::min(ms, due);
  }
  return ms;
}

std::optional<std::timespec> stamp_of(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) return std::nullopt;
  // Opened, not just stat'ed: the open asks the server, a stat may be answered from a
  // cache. Without blocking, so that a FIFO put in its place cannot hold start-up.
  int fd;
  do fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return info.st_mtim;
}

}  // namespace dos
