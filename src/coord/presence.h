#pragma once
// A station in wait mode keeps a presence file in the common path: its group
// ID, rewritten every few seconds so that the file server stamps it, and a
// coordinator can tell the stations waiting for its tests from those that
// died. The file goes when the station leaves wait mode or ends, however.

#include <string>
#include <string_view>

// The presence file of a station: presence_file_prefix and the station ID.
std::string presence_file_name(std::string_view station_id);

// Writes this station's presence file and keeps it stamped from now on.
void announce_presence();
// Called at each poll: writes the file again where it was lost (removed as
// stale, or the server was out of reach) or where the common path moved.
void keep_presence();
void withdraw_presence();
