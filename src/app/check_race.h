#pragma once
// The stations of one tessaron --check, started at once for the same
// directory: they find each other through their station files there, agree
// on a timetable by the file server's clock and race each other: exclusive
// creates of one name, renames over a file the others read, and creates
// and removals that the others must see within one poll.

#include <cstdint>
#include <string>
#include <vector>

#include "app/check_files.h"

// The verdict lines: the stations that took part (or the ones that came
// before the wait ran out), then one line per race.
std::vector<CheckVerdict> race_stations(CheckFiles& files, int stations, int32_t wait_ms);
