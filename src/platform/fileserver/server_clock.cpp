#include "platform/fileserver/server_clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/dos/host_label.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/server_stamp.h"

namespace fileserver {

namespace {

// The clock files this process made, removed when it ends normally; each is
// held from its creation, so that a fatal error or a signal removes it too.
// Its name is this process's alone, and every stamp moves its change time:
// it is known by its device and inode.
class ClockFiles {
 public:
  ~ClockFiles() {
    for (const auto& [path, last] : files_) dos::files().remove(path);
  }
  // The file at path was stamped and is now as `now` says.
  void stamped(const std::string& path, std::string_view dos_path, const struct stat& now) {
    const auto known = files_.find(path);
    if (known == files_.end() || known->second.st_dev != now.st_dev || known->second.st_ino != now.st_ino) {
      hold_written_file(dos_path);
    }
    files_[path] = now;
  }

 private:
  std::map<std::string, struct stat> files_;
};

ClockFiles clock_files;

// The directory's host path with its clock file's name, and the DOS path of that file.
struct ClockFilePaths {
  std::string host;
  std::string dos;
};
std::optional<ClockFilePaths> clock_file_paths(std::string_view dos_directory) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return std::nullopt;
  std::string path = dir->empty() ? std::string(".") : *dir;
  if (path.back() != '/') path += '/';
  std::string dos_path(dos_directory);
  if (!dos_path.empty() && dos_path.back() != '\\' && dos_path.back() != '/') dos_path += '\\';
  return ClockFilePaths{path + clock_file_name(), dos_path + clock_file_name()};
}

// The clock file the estimate stamps, kept open between stamps so that the
// file each stamp empties anew is known to be the one made; and its time
// after the last stamp, with when that time last moved.
class OpenClockFile {
 public:
  ~OpenClockFile() { close(); }
  // The file made (or found) at the path; false when there is none.
  bool open_at(const std::string& path) {
    if (fd_ >= 0 && path == path_) return true;
    close();
    dos::files().open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600, fd_);
    if (fd_ >= 0 && (!dos::files().fstat(fd_, made_) || !S_ISREG(made_.st_mode))) close();
    path_ = path;
    return fd_ >= 0;
  }
  const struct stat& made() const { return made_; }
  void close() {
    if (fd_ >= 0) dos::files().close(fd_);
    fd_ = -1;
    stamped_at_ = {};
  }
  // Whether the stamp that left the file at this time was dated.
  bool dated(const std::timespec& time, int64_t now_ns) {
    if (time_moved(stamped_at_, time)) {
      stamped_at_ = time;
      moved_ns_ = now_ns;
      return true;
    }
    return now_ns - moved_ns_ <= int64_t{coarsest_dating_ms} * 1'000'000;
  }

 private:
  int fd_ = -1;
  std::string path_;
  struct stat made_ {};
  std::timespec stamped_at_{};
  int64_t moved_ns_ = 0;
};
OpenClockFile open_clock_file;

// The estimate and when to stamp next. A station may stamp a few times in
// a row to learn the clock, and earns one stamp per refresh period after.
constexpr double stamps_in_hand = 8;
// Closer than this, the estimate is as good as stamps make it.
constexpr int64_t settled_ns = 2'000'000;
// Stamps that aim at a coarse clock's tick lie at least this far apart.
constexpr int64_t least_gap_ns = 200'000'000;

struct Refresh {
  ClockDirectory directory = nullptr;
  ClockProber prober = nullptr;
  std::string watched;  // the directory the estimate is of
  ClockEstimate estimate;
  bool paused = false;
  double stamps = stamps_in_hand;
  int64_t earned_at_ns = 0;
  int64_t due_ns = 0;  // 0: at once
};
Refresh refresh;

void earn_stamps(int64_t now) {
  if (refresh.earned_at_ns == 0) refresh.earned_at_ns = now;
  const double earned = static_cast<double>(now - refresh.earned_at_ns) / (clock_refresh_period_ms * 1e6);
  refresh.stamps = std::min(stamps_in_hand, refresh.stamps + earned);
  refresh.earned_at_ns = now;
}

void plan_next_stamp(int64_t now) {
  const bool settled = refresh.estimate.uncertainty_ns(now) <= settled_ns;
  const int64_t gap = settled ? int64_t{clock_refresh_period_ms} * 1'000'000 : least_gap_ns;
  int64_t due = refresh.estimate.best_probe_ns(now + gap);
  if (refresh.stamps < 1) {
    const auto wait = static_cast<int64_t>((1 - refresh.stamps) * clock_refresh_period_ms * 1e6);
    due = refresh.estimate.best_probe_ns(std::max(due, now + wait));
  }
  refresh.due_ns = due;
}

// A directory's host path without separators at its end; "." for the current one.
std::optional<std::string> directory_path(std::string_view dos_directory) {
  std::optional<std::string> path = dos::host_path(dos_directory);
  if (!path) return std::nullopt;
  const std::size_t end = path->find_last_not_of('/');
  if (end == std::string::npos) return path->empty() ? std::string(".") : std::string("/");
  return path->substr(0, end + 1);
}

// Whether two DOS directory names lead to one directory of this host.
bool same_directory(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  const std::optional<std::string> host_a = directory_path(a), host_b = directory_path(b);
  return host_a && host_b && *host_a == *host_b;
}

}  // namespace

std::string clock_file_name() {
  // The process id is read each time: a forked process is another station.
  return std::string(clock_file_prefix) + dos::host_label() + "." + std::to_string(::getpid());
}

std::optional<std::timespec> server_now(std::string_view dos_directory) {
  // The watched directory's server is known without asking it: the
  // earliest its clock can show now, so that whatever it stamps later is
  // no earlier.
  const bool watched = same_directory(dos_directory, refresh.watched);
  if (watched && refresh.estimate.offset_ns()) {
    const int64_t now = dos::monotonic_ns();
    return ns_timespec(now + *refresh.estimate.offset_ns() - refresh.estimate.uncertainty_ns(now));
  }
  // Otherwise a stamp the server makes itself: a time set by the client
  // (sshfs fills in "now" for a null time) would be the station's clock.
  const std::optional<ClockProbe> probe = (refresh.prober != nullptr ? refresh.prober : stamp_clock_file)(dos_directory);
  if (!probe) return std::nullopt;
  if (watched) refresh.estimate.add(*probe);
  return ns_timespec(probe->stamp_ns);
}

std::optional<ClockProbe> stamp_clock_file(std::string_view dos_directory) {
  const std::optional<ClockFilePaths> paths = clock_file_paths(dos_directory);
  if (!paths || !open_clock_file.open_at(paths->host)) return std::nullopt;
  struct stat info {};
  ClockProbe probe;
  probe.sent_ns = dos::monotonic_ns();
  // An open that empties the file, which every server dates by its own
  // clock, and which needs no room on a full disk.
  int fd = -1;
  const bool opened = open_emptying(paths->host, fd).ok();
  probe.answered_ns = dos::monotonic_ns();
  const bool stamped = opened && dos::files().fstat(fd, info) && info.st_dev == open_clock_file.made().st_dev &&
                       info.st_ino == open_clock_file.made().st_ino;
  if (opened) dos::files().close(fd);
  if (!stamped) {
    // The mount may have gone: the next stamp opens the file anew.
    open_clock_file.close();
    return std::nullopt;
  }
  clock_files.stamped(paths->host, paths->dos, info);
  if (!open_clock_file.dated(info.st_mtim, probe.answered_ns)) return std::nullopt;
  probe.stamp_ns = timespec_ns(info.st_mtim);
  return probe;
}

void set_clock_prober(ClockProber prober) { refresh.prober = prober; }

void watch_server_clock(ClockDirectory directory) { refresh.directory = directory; }

void pause_clock_refresh(bool paused) { refresh.paused = paused; }

void refresh_server_clock() {
  if (refresh.directory == nullptr || refresh.paused) return;
  const int64_t now = dos::monotonic_ns();
  if (now < refresh.due_ns) return;
  const std::string directory = refresh.directory();
  if (directory != refresh.watched) {
    // Another directory may be on another server.
    const ClockDirectory kept = refresh.directory;
    const ClockProber prober = refresh.prober;
    refresh = Refresh{};
    refresh.directory = kept;
    refresh.prober = prober;
    refresh.watched = directory;
  }
  earn_stamps(now);
  if (refresh.stamps < 1) {
    plan_next_stamp(now);
    return;
  }
  const std::optional<ClockProbe> probe = (refresh.prober != nullptr ? refresh.prober : stamp_clock_file)(directory);
  refresh.stamps -= 1;
  if (probe) refresh.estimate.add(*probe);
  plan_next_stamp(dos::monotonic_ns());
}

int32_t until_clock_refresh(int32_t ms) {
  if (refresh.directory == nullptr || refresh.paused) return ms;
  const int64_t left = std::max<int64_t>(0, (refresh.due_ns - dos::monotonic_ns() + 999'999) / 1'000'000);
  return ms < 0 ? static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)) : static_cast<int32_t>(std::min<int64_t>(ms, left));
}

std::optional<int64_t> sharpening_ns(int64_t not_before_ns) {
  if (refresh.watched.empty() || !refresh.estimate.offset_ns()) return std::nullopt;
  if (!refresh.estimate.coarse()) return not_before_ns;
  // A round trip early, so that the first stamp still shows the second before.
  return refresh.estimate.next_tick(not_before_ns + refresh.estimate.round_trip_ns()).earliest_ns -
         refresh.estimate.round_trip_ns();
}

void sharpen_server_clock(int64_t until_ns) {
  if (refresh.watched.empty() || !refresh.estimate.offset_ns()) return;
  const ClockProber prober = refresh.prober != nullptr ? refresh.prober : stamp_clock_file;
  const bool coarse = refresh.estimate.coarse();
  // How long the turn may take to come, by what the stamps said, and a round trip either side.
  const ClockEstimate::Tick tick = refresh.estimate.next_tick(dos::monotonic_ns());
  const int64_t span = tick.latest_ns - tick.earliest_ns + 2 * refresh.estimate.round_trip_ns();
  // Enough to cross the span in round trips of a loaded server, never without end.
  constexpr int most_stamps = 32;
  std::optional<ClockProbe> last;
  int64_t ends_ns = 0;
  for (int stamps = 0; stamps < (coarse ? most_stamps : 2) && dos::monotonic_ns() < until_ns; ++stamps) {
    const std::optional<ClockProbe> probe = prober(refresh.watched);
    if (!probe) return;
    refresh.estimate.add(*probe);
    if (!coarse) continue;
    if (!last) {
      ends_ns = probe->sent_ns + span;
    } else if (probe->stamp_ns != last->stamp_ns) {
      // The turn seen from both sides: stamps after it tell no more.
      refresh.estimate.add_turn(*last, *probe);
      return;
    } else if (probe->sent_ns > ends_ns) {
      return;  // missed
    }
    last = probe;
  }
}

std::optional<int64_t> server_ns_at(int64_t local_ns) {
  const std::optional<int64_t> offset = refresh.estimate.offset_ns();
  if (!offset) return std::nullopt;
  return local_ns + *offset;
}

std::optional<int64_t> local_ns_at(int64_t server_ns) {
  const std::optional<int64_t> offset = refresh.estimate.offset_ns();
  if (!offset) return std::nullopt;
  return server_ns - *offset;
}

int64_t server_clock_uncertainty_ns() { return refresh.estimate.uncertainty_ns(dos::monotonic_ns()); }
int64_t server_round_trip_ns() { return refresh.estimate.round_trip_ns(); }

void reset_server_clock() {
  refresh = Refresh{};
  open_clock_file.close();
}

}  // namespace fileserver
