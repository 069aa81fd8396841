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

// The names (without directory) in the pattern's directory whose names match
// its last component, in listed_before order. Plain regular files only, never
// hidden dot-files, unless directories are asked for. Empty for a missing
// directory or an unmapped drive.
std::vector<std::string> find_files(std::string_view dos_pattern,
                                    SearchKind kind = SearchKind::plain_files);

}  // namespace dos
