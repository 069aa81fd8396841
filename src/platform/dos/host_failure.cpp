#include "platform/dos/host_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/dos/drives.h"

namespace dos {

std::string host_failure(std::string_view dos_path, std::string_view reason) {
  const std::optional<std::string> host = host_path(dos_path);
  if (!host) {
    const char letter = dos_path.empty() ? '?' : dos_path[0];
    const char drive = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    return std::string("tessaron: drive ") + drive + ": names no folder: set TESSARON_DRIVE_" + drive;
  }
  // Relative to where the station started, which a user may not know.
  std::error_code ignored;
  const std::filesystem::path shown = std::filesystem::absolute(*host, ignored).lexically_normal();
  return "tessaron: " + (shown.empty() ? *host : shown.string()) + ": " + std::string(reason);
}

std::string open_failure(std::string_view dos_path, int error) {
  // Reading refuses what is not a regular file, with EINVAL: say what it is.
  const std::optional<std::string> host = host_path(dos_path);
  struct stat info {};
  if (error == EINVAL && host && ::stat(host->c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return host_failure(dos_path, S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file");
  return host_failure(dos_path, std::strerror(error));
}

}  // namespace dos
