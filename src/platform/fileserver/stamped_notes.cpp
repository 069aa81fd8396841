/*
 * Reads small text files from a shared directory into lines, each with the modification time the
 * server gave. One call gathers the names with a prefix, sorts them and skips what fails; the
 * other reads a single name and reports the failure. Both open the directory first and read
 * through its handle by the same helper.
 */
#include "platform/fileserver/stamped_notes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <span>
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
dos::Status read_note(int dir_fd, const std::string& name, const std::string& prefix_path, bool listed,
                      StampedNote& note) {
  const std::string path = prefix_path + name;
  dos::FileSystem& fs = dos::files();
  int fd;
  if (dos::Status opened = dos::open_renamed(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, {listed, true}, fd);
      !opened)
    return opened.with_path(path);
  struct stat info {};
  std::array<char, note_limit> buffer{};
  std::size_t got = 0;
  // Status and text come from the same descriptor, so the stamp belongs to the text read even if
  // the writer renames a new note into place meanwhile. A failed step skips the ones after it, and
  // the descriptor is closed either way.
  dos::Status read = fs.fstat(fd, info);
  if (read && !S_ISREG(info.st_mode))
    read = dos::Status::failure(dos::Status::Kind::not_regular, path, "not a regular file", EINVAL);
  if (read) read = fs.pread(fd, std::as_writable_bytes(std::span(buffer)), 0, got);
  fs.close(fd);
  if (!read) return read.with_path(path);
  const std::string_view text(buffer.data(), got);
  // Starting with one empty line means that an empty file still yields a line.
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  // A final line end opens one line too many: "A\r\nB\n" splits into "A", "B" and "", and the last
  // is dropped. Only one goes, so "A\n\n" keeps "A" and "".
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // Assigned only after every step succeeded; on failure the caller's note is unchanged.
  note = StampedNote{dos::FoundFile{name, path}, std::move(lines), info.st_mtim};
  return {};
}

}  // namespace

std::vector<StampedNote> read_stamped_notes(std::string_view dos_directory, std::string_view prefix) {
  std::vector<StampedNote> notes;
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return notes;
  dos::Descriptor directory;
  std::vector<dos::DirectoryEntry> entries;
  if (!dos::open_directory(*dir, directory.reset())) return notes;
  // A listing cut short by an error still names what it read.
  dos::files().list(directory.get(), entries);
  const std::string prefix_path = dos::entry_prefix(*dir);
  std::vector<std::string> names;
  for (dos::DirectoryEntry& entry : entries) {
    const std::string_view name(entry.name);
    // The name must be longer than the prefix: one that is the prefix alone is no note.
    if (name.size() > prefix.size() && name.starts_with(prefix)) names.push_back(std::move(entry.name));
  }
  std::sort(names.begin(), names.end(), dos::listed_before);
  for (const std::string& name : names) {
    StampedNote note{};
    if (read_note(directory.get(), name, prefix_path, true, note)) notes.push_back(std::move(note));
  }
  return notes;
}

dos::Status read_stamped_note(std::string_view dos_directory, std::string_view name, StampedNote& note) {
  const auto dir = dos::host_path(dos_directory);
  if (!dir) return dos::Status::no_drive(dos_directory);
  dos::Descriptor directory;
  if (dos::Status opened = dos::open_directory(*dir, directory.reset()); !opened) return opened;
  return read_note(directory.get(), std::string(name), dos::entry_prefix(*dir), false, note);
}

}  // namespace fileserver
