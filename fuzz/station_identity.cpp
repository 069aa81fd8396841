// The station identity c:\ws.id: what is accepted may become part of file names.

#include <cstdint>
#include <string_view>

#include "station/station_identity.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::fresh_lan();
  fuzzing::put("ws.id", std::string_view(reinterpret_cast<const char*>(data), size));
  StationIdentity identity;
  // A true result means the identity was refused, so the checks below see accepted ones only.
  if (load_station_identity(identity)) return 0;
  fuzzing::check(identity.station_id.size() == 3 && identity.station_id != "@@@", "an accepted ID is 3 characters");
  fuzzing::check(identity.group_id.size() <= 7, "an accepted group ID is at most 7 characters");
  // The explicit length of 7 keeps the NUL in the set; without it the view would stop after the
  // backslash and miss the blank, line ends and dot.
  for (const std::string& id : {identity.station_id, identity.group_id})
    fuzzing::check(id.find_first_of(std::string_view("/\\\0 \n\r.", 7)) == std::string::npos,
                   "an accepted ID holds nothing that changes a file name");
  return 0;
}
