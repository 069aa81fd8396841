#pragma once
// The line a station adds to a message it prints before its screen exists:
// which host file a DOS path was taken for, and why it could not be used.

#include <string>
#include <string_view>

namespace dos {

// "tessaron: <host path>: <reason>"; for a drive mapped to no folder, the
// setting that would map it.
std::string host_failure(std::string_view dos_path, std::string_view reason);
// The same with the reason an open of it failed, from the errno it left.
std::string open_failure(std::string_view dos_path, int error);

}  // namespace dos
