#include "platform/dos/search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/dos/current_directory.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/dos/listing_memory.h"

namespace dos {

namespace {

unsigned char lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Symbolic links are never listed: a link in the common path could point
// anywhere, and whatever a search lists is read, copied or deleted.
bool wanted_kind(int dir_fd, const DirectoryEntry& entry, SearchKind kind) {
  unsigned char type = entry.type;
  if (type == DT_UNKNOWN) {
    struct stat info {};
    if (!files().stat_at(dir_fd, entry.name, info, AT_SYMLINK_NOFOLLOW)) return false;
    type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
  }
  return type == DT_REG || (type == DT_DIR && kind == SearchKind::files_and_directories);
}

// The matching names, or empty when the directory could not be read to its end.
std::optional<std::vector<std::string>> read_names(int dir_fd, std::string_view name_pattern, SearchKind kind) {
  std::vector<DirectoryEntry> entries;
  if (!files().list(dir_fd, entries)) return std::nullopt;
  std::vector<std::string> names;
  for (DirectoryEntry& entry : entries) {
    const std::string_view name(entry.name);
    if (name.empty() || name.front() == '.') continue;
    if (wildcard_match(name_pattern, name) && wanted_kind(dir_fd, entry, kind)) names.push_back(std::move(entry.name));
  }
  std::sort(names.begin(), names.end(), listed_before);
  return names;
}

// 0 when the path names a directory that is there, else why not (ENOTDIR
// for another kind of file, ENOENT for a directory removed).
int look_at_directory(const std::string& host_dir, struct stat& info) {
  if (const Status looked = files().stat_fresh(directory_or_dot(host_dir), info); !looked) return looked.error();
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return info.st_nlink == 0 ? ENOENT : 0;
}

// The names read from the directory, when it can be opened and is still there.
std::optional<std::vector<std::string>> read_directory(const std::string& host_dir, std::string_view name_pattern,
                                                       SearchKind kind) {
  Descriptor directory;
  if (!open_directory(host_dir, directory.reset())) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<std::string>> names;
  if (files().fstat(directory.get(), info) && info.st_nlink != 0)
    names = read_names(directory.get(), name_pattern, kind);
  return names;
}

ListingMemory* listing_memory = nullptr;

}  // namespace

void set_listing_memory(ListingMemory* memory) { listing_memory = memory; }

bool listed_before(std::string_view a, std::string_view b) {
  const auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [](char x, char y) { return lower(x) < lower(y); });
  if (folded || !same_name(a, b)) return folded;
  return a < b;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy match with one backtrack point: the latest "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

std::vector<FoundFile> find_entries(std::string_view dos_pattern, SearchKind kind) {
  return list_entries(dos_pattern, kind).entries;
}

Listing list_entries(std::string_view dos_pattern, SearchKind kind) {
  const std::size_t cut = dos_pattern.find_last_of("\\/:");
  const std::string_view dir_part = cut == std::string_view::npos ? std::string_view{} : dos_pattern.substr(0, cut + 1);
  const std::string_view name_pattern = dos_pattern.substr(dir_part.size());

  Listing listing;
  // One request asks the server for the directory's state as it is now
  // (past any attribute cache); the directory is opened and read only when
  // it may have changed since the names kept were read. That look also
  // tells whether the current directory is still there: only where it fails
  // is the start directory rejoined, and the look made again.
  auto dir = host_path_without_rejoin(dir_part);
  if (!dir) return listing;
  struct stat info {};
  int failure = look_at_directory(*dir, info);
  if (failure != 0 && (dir->empty() || dir->front() != '/') && rejoin_start_directory()) {
    dir = host_path(dir_part);
    if (!dir) return listing;
    failure = look_at_directory(*dir, info);
  }
  // A removed directory lists nothing, whatever was read from it before.
  if (failure != 0) {
    if (failure != ENOENT && failure != ENOTDIR) listing.state = DirectoryState::unreadable;
    return listing;
  }
  const DirectoryStamp stamp{info.st_dev, info.st_ino, info.st_mtim};
  std::string key = directory_or_dot(*dir);
  key += '\0';
  key += name_pattern;
  key += '\0';
  key += kind == SearchKind::plain_files ? 'f' : 'd';

  const NameReader read = [&] { return read_directory(*dir, name_pattern, kind); };
  std::optional<std::vector<std::string>> read_now;
  const std::vector<std::string>* names = nullptr;
  if (listing_memory != nullptr) {
    names = listing_memory->names(dir_part, key, stamp, read);
  } else if ((read_now = read())) {
    names = &*read_now;
  }
  if (names == nullptr) {
    listing.state = DirectoryState::unreadable;
    return listing;
  }

  listing.state = DirectoryState::readable;
  const std::string prefix = entry_prefix(*dir);
  listing.entries.reserve(names->size());
  for (const std::string& name : *names) listing.entries.push_back(FoundFile{name, prefix + name});
  return listing;
}

std::vector<std::string> find_files(std::string_view dos_pattern, SearchKind kind) {
  std::vector<std::string> names;
  for (FoundFile& entry : find_entries(dos_pattern, kind)) names.push_back(std::move(entry.name));
  return names;
}

DirectoryState directory_state(std::string_view dos_directory) {
  // A name followed by a separator is looked up as a directory.
  std::string as_directory(dos_directory);
  if (!as_directory.empty() && as_directory.back() != '\\' && as_directory.back() != '/') as_directory += '\\';
  const auto dir = host_path(as_directory);
  if (!dir) return DirectoryState::missing;
  Descriptor directory;
  if (const Status opened = open_directory(*dir, directory.reset()); !opened)
    return opened.is_absent() ? DirectoryState::missing : DirectoryState::unreadable;
  struct stat info {};
  const bool removed = files().fstat(directory.get(), info) && info.st_nlink == 0;
  return removed ? DirectoryState::missing : DirectoryState::readable;
}

}  // namespace dos
