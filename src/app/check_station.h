#pragma once
// What one station of tessaron --check tries on its own: what the
// stations' locks, notes and rewrites ask of the file server, each on
// files of the check's own.

#include <vector>

#include "app/check_files.h"

// In order: exclusive create, rename over a file held open, append by two
// descriptors, removal of a file held open, that a stamp moves the file's
// time, the resolution of the server's times, and a stamp's round trip.
std::vector<CheckVerdict> check_station(CheckFiles& files);
