#include "platform/fileserver/lock_takeover.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/opened_status.h"
#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

LockLook look_of(const struct stat& info) {
  return {false, S_ISREG(info.st_mode), info.st_dev, info.st_ino, info.st_mtim};
}

bool is_judged(const struct stat& info, const LockLook& judged) {
  return S_ISREG(info.st_mode) && info.st_dev == judged.device && info.st_ino == judged.inode &&
         info.st_mtim.tv_sec == judged.stamp.tv_sec && info.st_mtim.tv_nsec == judged.stamp.tv_nsec;
}

// Removes the file only while it is the one judged: a look, then the unlink.
bool remove_if_judged(const std::string& path, const LockLook& judged) {
  struct stat now {};
  return opened_status(AT_FDCWD, path.c_str(), now) && is_judged(now, judged) && dos::files().remove(path);
}

dos::Status create_exclusively(const std::string& path) {
  int fd;
  const dos::Status created = dos::files().open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666, fd);
  if (created) dos::files().close(fd);
  return created;
}

// A breaking lock left by a station that ended while it broke one goes once
// it is stale; this attempt still counts the lock as held.
void remove_if_stale(const std::string& breaking, const std::string& directory) {
  struct stat info {};
  if (!opened_status(AT_FDCWD, breaking.c_str(), info)) return;
  const std::optional<std::timespec> now = server_now(directory.empty() ? "." : directory);
  if (now && !fresh_by_server(info.st_mtim, *now)) remove_if_judged(breaking, look_of(info));
}

}  // namespace

LockLook look_at_lock(std::string_view dos_path) {
  LockLook look;
  const auto path = dos::host_path(dos_path);
  if (!path) return look;
  struct stat info {};
  if (const dos::Status opened = opened_status(AT_FDCWD, path->c_str(), info); !opened) {
    look.absent = opened.is_not_found();
    return look;
  }
  return look_of(info);
}

bool take_over_lock(std::string_view dos_path, const LockLook& judged, const std::function<bool()>& still_judged) {
  const auto path = dos::host_path(dos_path);
  if (!path || !judged.plain) return false;
  const std::size_t slash = path->rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path->substr(0, slash + 1);
  const std::string breaking = directory + breaking_lock_prefix + path->substr(slash + 1);
  if (const dos::Status created = create_exclusively(breaking); !created) {
    if (created.is_exists()) remove_if_stale(breaking, directory);
    return false;
  }
  // Only this station breaks the lock now: nobody else can remove the file
  // between this look and the unlink.
  const bool removed = (!still_judged || still_judged()) && remove_if_judged(*path, judged);
  dos::files().remove(breaking);
  return removed;
}

}  // namespace fileserver
