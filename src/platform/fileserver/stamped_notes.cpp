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

namespace fileserver {

namespace {

// A note is one short line: more is not read.
constexpr std::size_t note_limit = 256;

// Opened without following a link or waiting for a FIFO's writer; the open
// asks the server, so the stamp is the one it holds now.
dos::Status read_note(int dir_fd, const std::string& name, const std::string& prefix_path, StampedNote& note) {
  const std::string path = prefix_path + name;
  int fd;
  do fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return dos::Status::from_errno(errno, path);
  struct stat info {};
  std::array<char, note_limit> buffer{};
  ssize_t got = -1;
  dos::Status read;
  if (::fstat(fd, &info) != 0) {
    read = dos::Status::from_errno(errno, path);
  } else if (!S_ISREG(info.st_mode)) {
    read = dos::Status::failure(dos::Status::Kind::not_regular, path, "not a regular file", EINVAL);
  } else if ((got = ::pread(fd, buffer.data(), buffer.size(), 0)) < 0) {
    read = dos::Status::from_errno(errno, path);
  }
  ::close(fd);
  if (!read) return read;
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
  note = StampedNote{dos::FoundFile{name, path}, std::move(lines), info.st_mtim};
  return {};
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
    StampedNote note{};
    if (read_note(::dirfd(listing.get()), name, prefix_path, note)) notes.push_back(std::move(note));
  }
  return notes;
}

dos::Status read_stamped_note(std::string_view dos_directory, std::string_view name, StampedNote& note) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return dos::Status::no_drive(dos_directory);
  int dir_fd;
  do dir_fd = ::open(dos::directory_or_dot(*dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir_fd < 0 && errno == EINTR);
  if (dir_fd < 0) return dos::Status::from_errno(errno, dos::directory_or_dot(*dir));
  const dos::Status read = read_note(dir_fd, std::string(name), dos::entry_prefix(*dir), note);
  ::close(dir_fd);
  return read;
}

}  // namespace fileserver
