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
// unmapped drive.
std::optional<std::string> host_path(std::string_view dos_path);

// The DOS directory, a backslash unless it ends in one, and the name.
std::string join_dos_path(std::string_view directory, std::string_view name);

}  // namespace dos
