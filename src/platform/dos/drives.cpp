#include "platform/dos/drives.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/dos/current_directory.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/file_system.h"
#include "platform/dos/search.h"

namespace dos {

namespace {

std::optional<std::string> non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char letter = path[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// What a component may resolve to: a directory on the way; at the end the
// plain file a search lists.
enum class Wanted { directory, file };

// Whether the entry may stand for a component. Links are followed on the
// way, but never taken for the file at the end (a search does not list
// them), and neither is a directory.
bool fits(const std::string& path, Wanted wanted) {
  struct stat info {};
  if (wanted == Wanted::file) return files().lstat(path, info) && S_ISREG(info.st_mode);
  return files().stat(path, info) && S_ISDIR(info.st_mode);
}

std::string with_separator(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + '/';
}

// The entry of dir that equals name ignoring case and fits, the first in
// search order when several do; empty when none does.
std::string case_insensitive_entry(const std::string& dir, std::string_view name, Wanted wanted) {
  std::vector<DirectoryEntry> entries;
  {
    Descriptor directory;
    if (!open_directory(dir, directory.reset())) return {};
    // A listing cut short by an error still names what it read.
    files().list(directory.get(), entries);
  }
  std::string found;
  for (const DirectoryEntry& entry : entries) {
    const std::string_view candidate(entry.name);
    if (!same_name(candidate, name) || (!found.empty() && !listed_before(candidate, found))) continue;
    if (fits(with_separator(dir) + std::string(candidate), wanted)) found = candidate;
  }
  return found;
}

void append_component(std::string& path, std::string_view component, Wanted wanted) {
  std::string exact = with_separator(path);
  exact += component;
  struct stat info {};
  if (component != "." && component != ".." && !files().lstat(exact, info)) {
    const std::string match = case_insensitive_entry(path, component, wanted);
    if (!match.empty()) {
      exact.resize(exact.size() - component.size());
      exact += match;
    }
  }
  path = std::move(exact);
}

}  // namespace

std::optional<std::string> drive_root(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const std::string setting = std::string("TESSARON_DRIVE_") + letter;
  if (auto root = non_empty_env(setting.c_str())) return root;
  if (letter != 'C') return std::nullopt;
  if (auto config = non_empty_env("XDG_CONFIG_HOME")) return *config + "/tessaron";
  if (auto home = non_empty_env("HOME")) return *home + "/.config/tessaron";
  return std::nullopt;
}

std::optional<std::string> host_path(std::string_view dos_path) {
  if (!has_drive(dos_path) && (dos_path.empty() || !is_separator(dos_path.front()))) rejoin_start_directory();
  return host_path_without_rejoin(dos_path);
}

std::optional<std::string> host_path_without_rejoin(std::string_view dos_path) {
  std::string path;
  if (has_drive(dos_path)) {
    auto root = drive_root(dos_path[0]);
    if (!root) return std::nullopt;
    path = std::move(*root);
    dos_path.remove_prefix(2);
  } else if (!dos_path.empty() && is_separator(dos_path.front())) {
    path = "/";
  }
  while (!dos_path.empty()) {
    std::size_t end = 0;
    while (end < dos_path.size() && !is_separator(dos_path[end])) ++end;
    // A name followed by a separator can only be a directory.
    const Wanted wanted = end == dos_path.size() ? Wanted::file : Wanted::directory;
    if (end > 0) append_component(path, dos_path.substr(0, end), wanted);
    dos_path.remove_prefix(end == dos_path.size() ? end : end + 1);
  }
  return path;
}

std::string resolved_path(const std::string& host) {
  const std::filesystem::path whole(host);
  std::filesystem::path there;
  auto rest = whole.begin();
  for (struct stat info {}; rest != whole.end() && files().stat(there / *rest, info); ++rest) there /= *rest;
  std::string real;
  if (!there.empty() && files().real_path(there, real)) there = real;
  for (; rest != whole.end(); ++rest) there /= *rest;
  return there.lexically_normal().string();
}

std::string join_dos_path(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (joined.empty() || joined.back() != '\\') joined += '\\';
  joined += name;
  return joined;
}

}  // namespace dos
