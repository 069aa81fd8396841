/*
 * Lists a directory, keeps the dot-names the test accepts, and removes those that are plain files
 * with a modification time no longer fresh by the server's clock. Looks and removals go through
 * the one open directory handle, so they concern the directory that was listed even if its path is
 * renamed meanwhile.
 */
#include "platform/fileserver/stale_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/opened_status.h"
#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

std::optional<struct stat> plain_file_status(int dir_fd, const std::string& name) {
  struct stat info {};
  if (!opened_status(dir_fd, name.c_str(), info) || !S_ISREG(info.st_mode)) return std::nullopt;
  return info;
}

}  // namespace

void remove_stale_hidden_files(std::string_view dos_directory,
                               const std::function<bool(std::string_view name)>& accepts) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return;
  dos::Descriptor directory;
  std::vector<dos::DirectoryEntry> entries;
  if (!dos::open_directory(*dir, directory.reset())) return;
  // A listing cut short by an error still names what it read.
  dos::files().list(directory.get(), entries);
  std::vector<std::string> names;
  for (dos::DirectoryEntry& entry : entries) {
    const std::string_view name(entry.name);
    if (name.starts_with('.') && name != "." && name != ".." && accepts(name)) names.push_back(std::move(entry.name));
  }
  if (names.empty()) return;
  // Asked only when there are candidates, since the answer may cost a stamp on the server; one
  // reading serves the whole list.
  const std::optional<std::timespec> now = server_now(dos_directory);
  if (!now) return;
  for (const std::string& name : names) {
    // A name that cannot be opened, or is no plain file, gives no status and is passed over.
    const std::optional<struct stat> info = plain_file_status(directory.get(), name);
    if (info && !fresh_by_server(info->st_mtim, *now)) dos::files().remove_at(directory.get(), name);
  }
}

}  // namespace fileserver
