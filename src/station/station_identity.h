#pragma once
// Who this station is: read once at start-up from c:\ws.id.

#include <optional>
#include <string>
#include <string_view>

struct StationIdentity {
  std::string station_id;      // 3 characters
  std::string group_id;        // up to 7, empty when the file holds none
  std::string group_sem_name;  // "B" + group_id + ".SEM"
};

extern StationIdentity station_identity;

inline constexpr const char* station_identity_file = "c:\\ws.id";

// What a group ID that cannot be read as one is met with.
inline constexpr const char* group_format_message =
    "Station Group Id Initialization failed\nFormat for c:\\ws.id is 3 letter ID followed by\n"
    "7 letter Group ID. e.g. 001 MAINGRP\n";

// Fills station_id and group_id from c:\ws.id; the message that refuses
// the identity (for the reasons below), or nothing when it may be used.
std::optional<std::string> load_station_identity(StationIdentity& identity);

// The message that refuses an identity whose station ID is not 3
// characters, is the raw data header mark "@@@", or whose IDs hold a
// character that cannot be part of a file name; nothing when it may be used.
std::optional<std::string> identity_refusal(const StationIdentity& identity);

// Fills station_id and group_id; ends the program (exit code 255) when the
// file cannot be opened, or its station ID is not 3 characters, is the raw
// data header mark "@@@", or holds a character that cannot be part of a file name.
void read_station_identity(StationIdentity& identity);

// How read_station_identity ends the program: the text on standard error
// and the exit code, by the screen's early end (end_before_screen), which
// start-up hands down here.
using EarlyEnd = void (*)(std::string_view text, int code);
void set_early_end(EarlyEnd end);

// group_sem_name from group_id.
void build_group_sem_name(StationIdentity& identity);
