#pragma once
// A stamp that every file server dates by its own clock, and the check that
// it did. The file is opened anew with O_TRUNC: a truncate of an open, empty
// file may leave its time as it was (ceph-fuse), and a time the client sets
// (futimens) is the client's clock (sshfs fills one in).

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/dos/status.h"

namespace fileserver {

// Opens the file at the path again, emptying it, for writing; without
// following a link, creating the file or waiting for a FIFO.
dos::Status open_emptying(const std::string& host_path, int& fd);

// Empties the file at the path, which an open descriptor showed as `file`,
// only while the name still leads to that empty plain file; its status
// after, as the open gave it. Empty when it could not be stamped.
std::optional<struct stat> stamp_empty_file(const std::string& host_path, const struct stat& file);

// The file at the path as a later look by name finds it (the change time a
// server settles on once the file is closed), while it is still `file`.
std::optional<struct stat> settled_status(const std::string& host_path, const struct stat& file);

// Servers date files to the second at worst (sftp, MooseFS): a stamp that
// finds the time where it was, longer than this after the time last moved,
// was not dated.
inline constexpr int64_t coarsest_dating_ms = 1500;

// Whether a file's stamped time moved from the one of its previous stamp.
inline bool time_moved(const std::timespec& previous, const std::timespec& now) {
  return now.tv_sec != previous.tv_sec || now.tv_nsec != previous.tv_nsec;
}

}  // namespace fileserver
