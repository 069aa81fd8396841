#pragma once
// A station in wait mode keeps a presence file in the common path: its group
// ID, then its host and process ("host pid"), rewritten every few seconds so
// that the file server stamps it, and a coordinator can tell the stations
// waiting for its tests from those that died. A third line names another
// process found writing the same station's file: two stations claim the ID.
// The file goes when the station leaves wait mode or ends, however.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fileserver/stamped_notes.h"

// The presence file of a station: presence_file_prefix and the station ID.
std::string presence_file_name(std::string_view station_id);
// Its lines, from 0: the group, its writer, another claimant of the ID.
inline constexpr std::size_t presence_group_line = 0;
inline constexpr std::size_t presence_writer_line = 1;
inline constexpr std::size_t presence_other_line = 2;

// Writes this station's presence file and keeps it stamped from now on. A
// fresh presence file of this station's ID written by another process is
// said in a message that does not wait.
void announce_presence();
// The writer a presence file names, when that is another process that may still run; else empty.
std::string other_writer(const fileserver::StampedNote& note);
// Called at each poll: writes the file again where it was lost (removed as
// stale, the server out of reach, or replaced by another station of this ID)
// or where the common path moved.
void keep_presence();
void withdraw_presence();
