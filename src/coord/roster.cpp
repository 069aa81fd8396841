#include "coord/roster.h"

#include <algorithm>

#include "coord/presence.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/stamped_notes.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"

namespace {

bool listed(std::span<const std::string> ids, std::string_view id) {
  return std::any_of(ids.begin(), ids.end(), [id](const std::string& other) { return dos::same_name(other, id); });
}

// As group_not_selected decides it for the station itself: with no group
// semaphore every group takes part.
bool group_selected(std::string_view group, std::span<const std::string> group_sems) {
  return group_sems.empty() || listed(group_sems, group_sem_file(group));
}

// The warning's window shows six lines: a blank one, the heading and four of IDs.
constexpr std::size_t ids_per_line = 16;
constexpr std::size_t id_lines = 4;

// The heading, then the IDs several per line; when they do not all fit, the
// last line says how many more there are.
std::string warning_naming(std::string text, std::span<const std::string> ids) {
  const std::size_t room = ids_per_line * id_lines;
  const std::size_t shown = ids.size() <= room ? ids.size() : room - 4;
  for (std::size_t i = 0; i < shown; ++i) {
    text += i % ids_per_line == 0 ? "\n" : " ";
    text += ids[i];
  }
  if (shown < ids.size()) text += dos::format(" and %lu more", static_cast<unsigned long>(ids.size() - shown));
  return text;
}

// A presence file names a second claimant when its station met another's
// file of its ID; the coordinator itself is one when it takes part.
bool claimed_twice(const fileserver::StampedNote& note, bool coordinator_claims) {
  if (!note.line(presence_other_line).empty()) return true;
  return coordinator_claims && !other_writer(note).empty();
}

}  // namespace

std::optional<Roster> read_roster(bool coordinator_takes_part) {
  const std::optional<std::timespec> now = fileserver::server_now(test_parameters.common_path);
  if (!now) return std::nullopt;
  const std::vector<std::string> group_sems = dos::find_files(common_path_join(group_pattern));
  const std::string_view prefix(presence_file_prefix);
  const std::string& own = station_identity.station_id;
  Roster roster;
  for (const fileserver::StampedNote& note : fileserver::read_stamped_notes(common_path_join(""), prefix)) {
    const std::string id = note.file.name.substr(prefix.size());
    if (!fileserver::fresh_by_server(note.stamp, *now)) {
      // Left by a station that died: its next start writes a new one.
      dos::remove_found(note.file);
      continue;
    }
    if (id.size() != 3 || !group_selected(note.line(presence_group_line), group_sems) || listed(roster.expected, id))
      continue;
    roster.expected.push_back(id);
    if (claimed_twice(note, coordinator_takes_part && dos::same_name(id, own))) roster.claimed_twice.push_back(id);
  }
  if (coordinator_takes_part && !listed(roster.expected, own)) roster.expected.push_back(own);
  std::sort(roster.expected.begin(), roster.expected.end(), dos::listed_before);
  std::sort(roster.claimed_twice.begin(), roster.claimed_twice.end(), dos::listed_before);
  return roster;
}

std::vector<std::string> stations_without_record(std::span<const std::string> roster,
                                                 std::span<const std::string> collected) {
  std::vector<std::string> missing;
  for (const std::string& id : roster) {
    if (!listed(collected, id)) missing.push_back(id);
  }
  return missing;
}

std::string roster_line(std::size_t expected) {
  return dos::format("Stations expected: %lu", static_cast<unsigned long>(expected));
}

std::string missing_stations_warning(std::span<const std::string> missing, std::size_t expected) {
  return warning_naming(dos::format("\nWarning: no result from %lu of %lu expected stations:",
                                    static_cast<unsigned long>(missing.size()), static_cast<unsigned long>(expected)),
                        missing);
}

std::string claimed_twice_warning(std::span<const std::string> claimed) {
  return warning_naming("\nWarning: station IDs claimed by two stations:", claimed);
}

std::vector<std::string> roster_warnings(const Roster& roster, std::span<const std::string> collected) {
  std::vector<std::string> warnings;
  const std::vector<std::string> missing = stations_without_record(roster.expected, collected);
  if (!missing.empty()) warnings.push_back(missing_stations_warning(missing, roster.expected.size()));
  if (!roster.claimed_twice.empty()) warnings.push_back(claimed_twice_warning(roster.claimed_twice));
  return warnings;
}

std::string warning_line(std::string_view warning) {
  std::string line;
  for (const char c : warning) {
    if (c != '\n') line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  return line;
}
