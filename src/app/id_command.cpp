/*
 * Checks an identity, makes drive C's folder if need be, and writes ws.id there as one line. A
 * refused identity ends with 255 before the disk is touched; a failure after that ends with 1.
 */
#include "app/id_command.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "station/failure_line.h"
#include "station/station_identity.h"

int write_station_identity(const std::string& id, const std::string& group) {
  std::optional<std::string> refused = identity_refusal({id, group, {}});
  if (!refused && group.size() > 7) refused = group_format_message;
  if (refused) {
    std::fputs(refused->c_str(), stderr);
    return 255;
  }
  const std::optional<std::string> root = dos::drive_root('C');
  const dos::Status made = root ? dos::make_directories(*root) : dos::Status::no_drive(station_identity_file);
  if (!made) {
    std::fprintf(stderr, "%s\n", failure_line(made.at(station_identity_file)).c_str());
    return 1;
  }
  const std::string line = group.empty() ? id : id + " " + group;
  dos::ReplacementFile file(station_identity_file, true);
  // One status is carried through opening, writing and commit, so the first failure is the one
  // reported, and a failed write is never committed.
  dos::Status written = file.status();
  if (written && std::fprintf(file.stream(), "%s\n", line.c_str()) < 0) written = dos::Status::from_errno(errno);
  if (written) written = file.commit();
  if (!written) {
    std::fprintf(stderr, "%s\n", failure_line(written.at(station_identity_file)).c_str());
    return 1;
  }
  std::printf("tessaron: %s: %s\n", dos::host_path(station_identity_file).value_or(*root).c_str(), line.c_str());
  return 0;
}
