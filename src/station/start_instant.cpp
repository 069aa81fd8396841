#include "station/start_instant.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/host_label.h"
#include "platform/dos/search.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/lock_takeover.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/stamped_notes.h"
#include "station/common_files.h"
#include "station/run_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/timing.h"

namespace {

// A start file's lines: the selection it is for, the instant, its writer.
constexpr std::size_t selection_line = 0;
constexpr std::size_t instant_line = 1;

// Where this station's start file was written, empty while it has none.
std::string posted_path;

// Stations see a new file within a poll, after the server has made it and
// answered a search and the reads of the start file and the parameters:
// a few round trips each.
int64_t lead_ns() {
  const int64_t delay = 4 * fileserver::server_round_trip_ns();
  const int64_t lead = int64_t{poll_period_ms + start_margin_ms} * 1'000'000 + delay;
  // Never so far ahead that the stations would refuse to wait for it.
  return std::min(lead, int64_t{longest_start_wait_ms - poll_period_ms} * 1'000'000);
}

}  // namespace

std::string common_clock_directory() { return common_path_join(""); }

std::string start_file_name(std::string_view station_id) { return std::string(start_file_prefix) + std::string(station_id); }

std::optional<int64_t> post_start_instant(std::string_view selection) {
  withdraw_start_instant();
  const std::optional<int64_t> now = fileserver::server_ns_at(dos::monotonic_ns());
  if (!now) return std::nullopt;
  const int64_t instant = *now + lead_ns();
  const std::string content =
      std::string(selection) + "\r\n" + seconds_text(instant) + "\r\n" + dos::process_label() + "\r\n";
  const std::string path = common_path_join(start_file_name(station_identity.station_id));
  dos::ReplacementFile file(path, false);
  if (!file || std::fwrite(content.data(), 1, content.size(), file.stream()) != content.size() || !file.commit().ok())
    return std::nullopt;
  // A coordinator that ends however takes it along.
  fileserver::hold_file(path);
  posted_path = path;
  return instant;
}

void withdraw_start_instant() {
  if (posted_path.empty()) return;
  fileserver::remove_held_file(posted_path);
  posted_path.clear();
}

std::optional<int64_t> read_start_instant(std::string_view selection) {
  // Any user may write a start file: only one the coordinator could have
  // written counts, made before the selection for an instant at most a lead
  // past it, and of those the earliest instant, so that no other file holds
  // the stations back.
  const fileserver::LockLook posted_look = fileserver::look_at_lock(common_path_join(selection));
  if (!posted_look.plain) return std::nullopt;
  const int64_t posted_ns = fileserver::timespec_ns(posted_look.stamp);
  // The coordinator's lead as this station reckons it, a second more for a
  // coordinator whose link to the server is slower, and a second for a server
  // that dates files in whole seconds (sshfs): the selection's time may lie
  // up to a second before it was made.
  const int64_t longest_lead_ns =
      std::min(lead_ns() + int64_t{2'000'000'000}, int64_t{longest_start_wait_ms - poll_period_ms} * 1'000'000);
  std::optional<int64_t> instant;
  for (const fileserver::StampedNote& note : fileserver::read_stamped_notes(common_path_join(""), start_file_prefix)) {
    if (!dos::same_name(note.line(selection_line), selection)) continue;
    const std::optional<int64_t> named = parse_seconds(note.line(instant_line));
    // Written just before the selection (one left by an earlier test is
    // older), for an instant after it was written.
    const int64_t written_ns = fileserver::timespec_ns(note.stamp);
    if (!named || written_ns > posted_ns || written_ns < posted_ns - longest_lead_ns || *named < written_ns ||
        *named > posted_ns + longest_lead_ns)
      continue;
    if (!instant || *named < *instant) instant = named;
  }
  return instant;
}
