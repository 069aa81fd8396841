#pragma once
// DOS path strings on a POSIX host: drive letters, both separators, names that ignore case.

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The host directory of a drive letter: TESSARON_DRIVE_<X>, or for C the
// per-user config folder. Empty when the drive is not mapped.
std::optional<std::string> drive_root(char letter);

// The host path for a DOS path. Each existing component is found exactly or,
// failing that, ignoring case; a component that does not exist is kept as
// given, so new files are created under the name as written. Empty for an
// unmapped drive. A path without a drive is found from the current
// directory, the start directory again where that is gone
// (rejoin_start_directory).
std::optional<std::string> host_path(std::string_view dos_path);
// host_path without that look at the current directory, which costs a
// request to a network file server: for a caller that asks the server about
// the path itself and rejoins the start directory when that fails.
std::optional<std::string> host_path_without_rejoin(std::string_view dos_path);

// A host path with every link and ".." resolved as far as it names what is
// there, the rest as written: two spellings of one file come out the same.
std::string resolved_path(const std::string& host);

// The DOS directory, a backslash unless it ends in one, and the name.
std::string join_dos_path(std::string_view directory, std::string_view name);

}  // namespace dos
