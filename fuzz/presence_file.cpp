// The coordinator's roster from presence files of any bytes (any user may
// write one): each station ID is counted once, in order, and an ID claimed
// twice is one of them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "coord/roster.h"
#include "platform/dos/search.h"
#include "station/common_files.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzzing::split(std::string_view(reinterpret_cast<const char*>(data), size), "\n==\n");
  if (parts.size() > 16) return -1;
  fuzzing::fresh_lan();
  for (const std::string_view part : parts) {
    // The first line names the station, the rest is the file.
    const std::size_t end = part.find('\n');
    const std::string id(part.substr(0, std::min<std::size_t>(end, 4)));
    const std::string name = std::string(presence_file_prefix) + id;
    if (!fuzzing::creatable(name) || fuzzing::exists(name)) continue;
    fuzzing::put(name, end == std::string_view::npos ? std::string_view() : part.substr(end + 1));
  }
  const std::optional<Roster> roster = read_roster(true);
  if (!roster) return 0;
  fuzzing::check(std::is_sorted(roster->expected.begin(), roster->expected.end(), dos::listed_before),
                 "the roster in station-ID order");
  for (std::size_t i = 1; i < roster->expected.size(); ++i)
    fuzzing::check(!dos::same_name(roster->expected[i - 1], roster->expected[i]), "each station once");
  for (const std::string& id : roster->claimed_twice)
    fuzzing::check(std::any_of(roster->expected.begin(), roster->expected.end(),
                               [&id](const std::string& e) { return e == id; }),
                   "an ID claimed twice is expected");
  for (const std::string& id : roster->expected) {
    const std::string line = warning_line(missing_stations_warning(roster->expected, roster->expected.size()));
    fuzzing::check(line.find('\n') == std::string::npos && line.find(id) != std::string::npos, "the warning names them");
  }
  return 0;
}
