#pragma once
// The file server's clock, read through a file this station has just written.

#include <ctime>
#include <optional>
#include <string_view>

namespace dos {

// The modification time the server gave a hidden file of this process in
// that directory, rewritten by truncation just now; empty when it cannot be had.
std::optional<std::timespec> server_now(std::string_view dos_directory);

}  // namespace dos
