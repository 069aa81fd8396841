#pragma once
// Directory search with DOS wildcards (find first / find next).

#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class SearchKind { plain_files, files_and_directories };

// Matches a DOS wildcard pattern against one name, ignoring the case of
// letters: "?" is one character, "*" any run, "*.*" everything.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Compares two names ignoring the case of a-z.
bool same_name(std::string_view a, std::string_view b);

// The order find_files lists names in: letter case ignored first, then
// bytes, so that the order is total and stable.
bool listed_before(std::string_view a, std::string_view b);

// A name a search listed and the host path of that entry. It is opened and
// removed by that path: the name is never split again at a backslash, nor
// looked up again ignoring case.
struct FoundFile {
  std::string name;
  std::string host_path;
};

enum class DirectoryState { readable, missing, unreadable };

// The entries in the pattern's directory whose names match its last
// component, in listed_before order. Plain regular files only (no symbolic
// links), never hidden dot-files, unless directories are asked for. Empty
// for a missing directory or an unmapped drive. The directory is read again
// only when it may have changed since the last search.
std::vector<FoundFile> find_entries(std::string_view dos_pattern, SearchKind kind = SearchKind::plain_files);

// find_entries with the state of the pattern's directory as the search found
// it, as directory_state names it: readable when it was listed. One search
// answers both where a caller needs both, at half the file server's requests.
struct Listing {
  DirectoryState state = DirectoryState::missing;
  std::vector<FoundFile> entries;
};
Listing list_entries(std::string_view dos_pattern, SearchKind kind = SearchKind::plain_files);

// The names of find_entries.
std::vector<std::string> find_files(std::string_view dos_pattern, SearchKind kind = SearchKind::plain_files);

// Whether a directory can be searched: missing when it, or a directory on
// its path, is not there or has been removed; unreadable when it is there
// but cannot be listed.
DirectoryState directory_state(std::string_view dos_directory);

}  // namespace dos
