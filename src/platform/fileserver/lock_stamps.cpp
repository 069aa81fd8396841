#include "platform/fileserver/lock_stamps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/server_stamp.h"

namespace fileserver {

namespace {

struct Held {
  std::string dos_path;
  std::string host_path;
  // Written again at each stamp; empty: the file is truncated instead.
  std::string content;
  int32_t period_ms;
  dos::ClockReading last_stamp;
  bool failed = false;
  // The file held, once known: one another process put under the name since
  // (a lock taken over, a presence file of another station) is not stamped.
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  // The file's time after the last stamp, and when it last moved.
  std::timespec stamped_at{};
  int64_t moved_ms = 0;
};
std::vector<Held> held;

int64_t ms_of(dos::ClockReading reading) { return int64_t{reading.seconds} * 1000 + reading.millis; }

// When the next stamp is due: until then a look costs one clock reading,
// cheap enough for a load to look after every block it moves.
int64_t next_due_ms = INT64_MAX;

void plan_next_stamp() {
  next_due_ms = INT64_MAX;
  for (const Held& file : held) next_due_ms = std::min(next_due_ms, ms_of(file.last_stamp) + file.period_ms);
}

// The same bytes over the same bytes: a reader meets the whole content at any time.
bool rewrite(int fd, const std::string& content) {
  std::size_t put = 0;
  return dos::files().pwrite(fd, std::as_bytes(std::span(content)), 0, put) && put == content.size();
}

// A file gone meanwhile is not made again, and only a plain file of ours is
// written: never what a link or a FIFO put in its place leads to. A stamp
// counts once the server dated it: a time that stays where it was, longer
// than the coarsest server's tick, was not.
bool stamp(Held& file, int64_t now_ms) {
  dos::FileSystem& fs = dos::files();
  const bool empty = file.content.empty();
  struct stat before {};
  int fd = -1;
  // A lock is looked at by name and emptied by an open of its own; a note is
  // opened to be written again.
  if (empty) {
    if (!fs.lstat(file.host_path, before)) return false;
  } else if (!fs.open(file.host_path, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0, fd) || !fs.fstat(fd, before)) {
    before.st_mode = 0;
  }
  const bool ours = S_ISREG(before.st_mode) &&
                    (!file.known || (before.st_dev == file.device && before.st_ino == file.inode));
  const bool written = ours && (empty ? stamp_empty_file(file.host_path, before).has_value() : rewrite(fd, file.content));
  if (fd >= 0) fs.close(fd);
  // Looked at as the release will look at it: some servers settle a
  // written file's change time only once it is closed.
  const std::optional<struct stat> after = written ? settled_status(file.host_path, before) : std::nullopt;
  if (!after) return false;
  held_file_changed(before, *after);
  file.known = true;
  file.device = before.st_dev;
  file.inode = before.st_ino;
  if (time_moved(file.stamped_at, after->st_mtim)) {
    file.stamped_at = after->st_mtim;
    file.moved_ms = now_ms;
    return true;
  }
  return now_ms - file.moved_ms <= coarsest_dating_ms;
}

void stamp_now(Held& file) {
  file.failed = !stamp(file, ms_of(dos::read_clock()));
  file.last_stamp = dos::read_clock();
}

}  // namespace

void hold_stamped(std::string_view dos_path) {
  const auto path = dos::host_path(dos_path);
  if (!path) return;
  release_stamped(dos_path);
  held.push_back({std::string(dos_path), *path, {}, stamp_period_ms, {}, false});
  stamp_now(held.back());
  plan_next_stamp();
}

void hold_rewritten(std::string_view dos_path, std::string content, bool written) {
  const auto path = dos::host_path(dos_path);
  if (!path) return;
  release_stamped(dos_path);
  // Just written: that was its stamp, the next one is a period away.
  Held file{std::string(dos_path), *path, std::move(content), rewrite_period_ms, dos::read_clock(), !written};
  struct stat info {};
  if (written && dos::files().lstat(*path, info) && S_ISREG(info.st_mode)) {
    file.known = true;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.stamped_at = info.st_mtim;
    file.moved_ms = ms_of(file.last_stamp);
  }
  held.push_back(std::move(file));
  plan_next_stamp();
}

bool stamp_failed(std::string_view dos_path) {
  return std::any_of(held.begin(), held.end(),
                     [dos_path](const Held& file) { return file.dos_path == dos_path && file.failed; });
}

void release_stamped(std::string_view dos_path) {
  std::erase_if(held, [dos_path](const Held& file) { return file.dos_path == dos_path; });
  plan_next_stamp();
}

void stamp_held_files() {
  if (held.empty()) return;
  const int64_t now = ms_of(dos::read_clock());
  if (now < next_due_ms) return;
  for (Held& file : held) {
    if (now - ms_of(file.last_stamp) >= file.period_ms) stamp_now(file);
  }
  plan_next_stamp();
}

int32_t until_next_stamp(int32_t ms) {
  if (held.empty()) return ms;
  const int64_t due = std::clamp<int64_t>(next_due_ms - ms_of(dos::read_clock()), 0, INT32_MAX);
  return ms < 0 ? static_cast<int32_t>(due) : static_cast<int32_t>(std::min<int64_t>(ms, due));
}

// A stamp ahead of the server's clock by more than a lifetime (the clock was
// set back) is no live holder's either: a holder stamps with the clock as it is.
bool fresh_by_server(const std::timespec& stamp, const std::timespec& now) {
  const double age =
      static_cast<double>(now.tv_sec - stamp.tv_sec) + static_cast<double>(now.tv_nsec - stamp.tv_nsec) / 1e9;
  return age < lock_lifetime_s && age > -lock_lifetime_s;
}

}  // namespace fileserver
