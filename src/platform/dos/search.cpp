#include "platform/dos/search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/dos/directory_handle.h"
#include "platform/dos/drives.h"

namespace dos {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool wanted_kind(int dir_fd, const dirent& entry, SearchKind kind) {
  unsigned char type = entry.d_type;
  if (type == DT_UNKNOWN || type == DT_LNK) {
    struct stat info {};
    if (fstatat(dir_fd, entry.d_name, &info, 0) != 0) return false;
    type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
  }
  return type == DT_REG || (type == DT_DIR && kind == SearchKind::files_and_directories);
}

}  // namespace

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

std::vector<std::string> find_files(std::string_view dos_pattern, SearchKind kind) {
  const std::size_t cut = dos_pattern.find_last_of("\\/:");
  const std::string_view dir_part = cut == std::string_view::npos ? std::string_view{} : dos_pattern.substr(0, cut + 1);
  const std::string_view name_pattern = dos_pattern.substr(dir_part.size());

  std::vector<std::string> names;
  const auto dir = host_path(dir_part);
  if (!dir) return names;
  DirectoryHandle handle(opendir(dir->empty() ? "." : dir->c_str()));
  if (!handle) return names;
  const int dir_fd = dirfd(handle.get());
  while (const dirent* entry = readdir(handle.get())) {
    const std::string_view name(entry->d_name);
    if (name.empty() || name.front() == '.') continue;
    if (wildcard_match(name_pattern, name) && wanted_kind(dir_fd, *entry, kind)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), listed_before);
  return names;
}

}  // namespace dos
