#include "coord/presence.h"

#include <cstdio>

#include "platform/dos/files.h"
#include "platform/dos/held_files.h"
#include "platform/dos/lock_stamps.h"
#include "station/common_files.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/timing.h"

namespace {

// Where the file is kept, empty while this station is not in wait mode.
std::string kept_path;
dos::ClockReading last_written{};

std::string own_presence_path() { return common_path_join(presence_file_name(station_identity.station_id)); }

// Written whole under a hidden name and renamed: a reader never meets half a group ID.
void write_presence(const std::string& path) {
  const std::string content = station_identity.group_id + "\r\n";
  last_written = dos::read_clock();
  kept_path = path;
  // Stamped even when this write failed: the failed stamp asks for the next write.
  dos::hold_rewritten(path, content);
  dos::ReplacementFile file(path, false);
  if (!file || std::fwrite(content.data(), 1, content.size(), file.stream()) != content.size() ||
      file.commit() != 0) {
    return;
  }
  dos::hold_file(path);
}

}  // namespace

std::string presence_file_name(std::string_view station_id) {
  return std::string(presence_file_prefix) + std::string(station_id);
}

void announce_presence() {
  withdraw_presence();
  write_presence(own_presence_path());
}

void keep_presence() {
  if (kept_path.empty()) return;
  const std::string path = own_presence_path();
  if (path != kept_path) {
    withdraw_presence();
    write_presence(path);
    return;
  }
  // A server out of reach is asked again once a stamp period, not at every poll.
  if (dos::stamp_failed(path) && elapsed_ms(last_written, dos::read_clock()) >= dos::rewrite_period_ms)
    write_presence(path);
}

void withdraw_presence() {
  if (kept_path.empty()) return;
  dos::release_stamped(kept_path);
  dos::let_go_file(kept_path);
  dos::remove_file(kept_path);
  kept_path.clear();
}
