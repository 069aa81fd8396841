#pragma once
// The file server's clock, read from the time it stamps on a file written
// there: stations' own clocks need not agree with it.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace fileserver {

inline constexpr const char* clock_file_prefix = ".tessaron-clock.";

// This process's clock file: a dot-file, so no DOS search pattern lists it,
// named for the host and the process, so two stations never stamp the same one.
std::string clock_file_name();

// The file server's time now, as the modification time of a file this station has just written in the directory; empty when it cannot be had.
std::optional<std::timespec> server_now(std::string_view dos_directory);

}  // namespace fileserver
