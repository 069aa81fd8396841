#include "coord/presence.h"

#include <cstdio>
#include <optional>

#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/host_label.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/stamped_notes.h"
#include "screen/messages.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/timing.h"

namespace {

// Where the file is kept, empty while this station is not in wait mode.
std::string kept_path;
dos::ClockReading last_written{};

// Another process that wrote this station's presence file, "host pid", named
// in it from then on so that a coordinator learns the ID is claimed twice;
// dropped once it has not been seen for a lifetime.
std::string other_claimant;
dos::ClockReading other_seen{};

std::string own_presence_path() { return common_path_join(presence_file_name(station_identity.station_id)); }

std::optional<fileserver::StampedNote> own_id_note() {
  fileserver::StampedNote note{};
  if (!fileserver::read_stamped_note(common_path_join(""), presence_file_name(station_identity.station_id), note))
    return std::nullopt;
  return note;
}

void saw_other(std::string writer) {
  other_claimant = std::move(writer);
  other_seen = dos::read_clock();
}

std::string presence_content() {
  std::string content = station_identity.group_id + "\r\n" + dos::process_label() + "\r\n";
  if (!other_claimant.empty()) content += other_claimant + "\r\n";
  return content;
}

// Written whole under a hidden name and renamed: a reader never meets half a file.
void write_presence(const std::string& path) {
  const std::string content = presence_content();
  last_written = dos::read_clock();
  kept_path = path;
  dos::ReplacementFile file(path, false);
  const bool written = file && std::fwrite(content.data(), 1, content.size(), file.stream()) == content.size() &&
                       file.commit().ok();
  // Stamped even when this write failed: the failed stamp asks for the next write.
  fileserver::hold_rewritten(path, content, written);
  // Each rewrite moves its change time, which some servers settle only a
  // while after the rewrite (MooseFS): it is known by its device and inode.
  if (written) fileserver::hold_written_file(path);
}

std::string duplicate_id_message(const std::string& writer) {
  const std::size_t blank = writer.rfind(' ');
  const std::string host = blank == std::string::npos ? writer : writer.substr(0, blank);
  const std::string process = blank == std::string::npos ? std::string("?") : writer.substr(blank + 1);
  return dos::format(
      "\nStation ID %s is also in use by\nprocess %s on host %s.\nTwo stations with one ID overwrite\neach "
      "other's results.",
      station_identity.station_id.c_str(), process.c_str(), host.c_str());
}

}  // namespace

// The note's writer, when that is another process that may still run.
std::string other_writer(const fileserver::StampedNote& note) {
  const std::string writer = note.line(presence_writer_line);
  return writer.empty() || writer == dos::process_label() || !dos::may_be_running(writer) ? std::string() : writer;
}

std::string presence_file_name(std::string_view station_id) {
  return std::string(presence_file_prefix) + std::string(station_id);
}

void announce_presence() {
  withdraw_presence();
  other_claimant.clear();
  if (const std::optional<fileserver::StampedNote> note = own_id_note()) {
    const std::string other = other_writer(*note);
    const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
    // Said without waiting: this station cannot tell a second station of its
    // ID from its own predecessor that crashed on another host.
    if (!other.empty() && now && fileserver::fresh_by_server(note->stamp, *now)) {
      saw_other(other);
      show_status_message(duplicate_id_message(other), no_wait);
    }
  }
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
  const dos::ClockReading now = dos::read_clock();
  // A server out of reach is asked again once a stamp period, not at every poll.
  if (fileserver::stamp_failed(path) && elapsed_ms(last_written, now) >= fileserver::rewrite_period_ms) {
    // The name may hold another station's file of this ID now.
    if (const std::optional<fileserver::StampedNote> note = own_id_note()) {
      if (std::string other = other_writer(*note); !other.empty()) saw_other(std::move(other));
    }
    write_presence(path);
  } else if (!other_claimant.empty() && elapsed_ms(other_seen, now) >= fileserver::lock_lifetime_s * 1000) {
    other_claimant.clear();
    write_presence(path);
  }
}

void withdraw_presence() {
  if (kept_path.empty()) return;
  fileserver::release_stamped(kept_path);
  // Only this station's own file: another station of this ID may have put its own there.
  fileserver::remove_held_file(kept_path);
  kept_path.clear();
}
