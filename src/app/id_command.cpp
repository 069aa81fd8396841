/*
 * Checks the ID and group first, then makes drive C's folder and replaces the identity file with
 * one line, so a refused identity touches nothing on disk.
 */
#include "app/id_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/host_failure.h"
#include "station/station_identity.h"

int write_station_identity(const std::string& id, const std::string& group) {
  std::optional<std::string> refused = identity_refusal({id, group, {}});
  // A group of 7 characters passes here and one of 8 is refused; an earlier refusal keeps its own
  // message.
  if (!refused && group.size() > 7) refused = group_format_message;
  if (refused) {
    std::fputs(refused->c_str(), stderr);
    return 255;
  }
  const std::optional<std::string> root = dos::drive_root('C');
  std::error_code error;
  // A folder that exists already is not an error for create_directories.
  if (root) std::filesystem::create_directories(*root, error);
  if (!root || error) {
    std::fprintf(stderr, "%s\n", dos::host_failure(station_identity_file, error.message()).c_str());
    return 1;
  }
  const std::string line = group.empty() ? id : id + " " + group;
  dos::ReplacementFile file(station_identity_file, true);
  // The commit is reached only after the line was written to the stream.
  const bool written = file && std::fprintf(file.stream(), "%s\n", line.c_str()) >= 0 && file.commit() == 0;
  // Kept at once, since later calls may change errno.
  const int write_error = errno;
  if (!written) {
    std::fprintf(stderr, "%s\n", dos::host_failure(station_identity_file, std::strerror(write_error)).c_str());
    return 1;
  }
  std::printf("tessaron: %s: %s\n", dos::host_path(station_identity_file).value_or(*root).c_str(), line.c_str());
  return 0;
}
