#include "platform/fileserver/stamped_notes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"
#include "platform/dos/renamed_files.h"

namespace fileserver {

namespace {

// A note is one short line: more is not read.
constexpr std::size_t note_limit = 256;

// Opened without following a link or waiting for a FIFO's writer; the open
// asks the server, so the stamp is the one it holds now. Its writer renames
// each note into place.
std::optional<StampedNote> read_note(int dir_fd, const std::string& name, const std::string& prefix_path,
                                     bool listed) {
  const int fd = dos::open_renamed(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, {listed, true});
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::array<char, note_limit> buffer{};
  ssize_t got = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = ::pread(fd, buffer.data(), buffer.size(), 0);
  ::close(fd);
  if (got < 0) return std::nullopt;
  const std::string_view text(buffer.data(), static_cast<std::size_t>(got));
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return StampedNote{dos::FoundFile{name, prefix_path + name}, std::move(lines), info.st_mtim};
}

}  // namespace

std::vector<StampedNote> read_stamped_notes(std::string_view dos_directory, std::string_view prefix) {
  std::vector<StampedNote> notes;
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return notes;
  const dos::DirectoryHandle listing(::opendir(dos::directory_or_dot(*dir).c_str()));
  if (!listing) return notes;
  const std::string prefix_path = dos::entry_prefix(*dir);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    if (name.size() > prefix.size() && name.starts_with(prefix)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), dos::listed_before);
  for (const std::string& name : names) {
    if (auto note = read_note(::dirfd(listing.get()), name, prefix_path, true)) notes.push_back(std::move(*note));
  }
  return notes;
}

std::optional<StampedNote> read_stamped_note(std::string_view dos_directory, std::string_view name) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return std::nullopt;
  int dir_fd;
  do dir_fd = ::open(dos::directory_or_dot(*dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir_fd < 0 && errno == EINTR);
  if (dir_fd < 0) return std::nullopt;
  auto note = read_note(dir_fd, std::string(name), dos::entry_prefix(*dir), false);
  ::close(dir_fd);
  return note;
}

}  // namespace fileserver
