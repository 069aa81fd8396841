#include "platform/fileserver/lock_ground.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/server_stamp.h"

namespace fileserver {

namespace {

// A time long past that no stamp gives: the file is set to it, then stamped.
constexpr std::timespec long_ago{1'000'000'000, 0};

// Named like this process's clock file, so that a clean-up removes one that
// a station killed meanwhile left.
std::string check_file_name() { return clock_file_name() + ".check"; }

}  // namespace

std::string lock_fault(std::string_view dos_directory) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return {};
  const std::string path = dos::entry_prefix(*dir) + check_file_name();
  dos::FileSystem& fs = dos::files();
  int fd;
  if (!fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600, fd)) return {};
  const std::timespec times[2] = {long_ago, long_ago};
  struct stat made {};
  std::optional<struct stat> stamped;
  // A server that cannot set a time at all leaves nothing to compare.
  const bool dated_long_ago = fs.set_times(fd, times) && fs.fstat(fd, made) && made.st_mtim.tv_sec == long_ago.tv_sec;
  if (dated_long_ago) stamped = stamp_empty_file(path, made);
  fs.close(fd);
  fs.remove(path);
  if (dated_long_ago && !stamped) return "a file made there cannot be stamped";
  if (dated_long_ago && !time_moved(made.st_mtim, stamped->st_mtim))
    return "its server leaves a file's time unchanged when the file is stamped";
  return {};
}

}  // namespace fileserver
