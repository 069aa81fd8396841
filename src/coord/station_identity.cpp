/*
 * Reads the station ID and group ID from one small text file and checks both, since they become
 * part of file names. A file that cannot be opened or a forbidden character ends the process with
 * exit code 255, while a missing group just leaves group_id empty. build_group_sem_name builds on
 * the group ID, so it must run after the read.
 */
#include "coord/station_identity.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"

StationIdentity station_identity;

namespace {

// The identity becomes part of file names in the common path.
bool usable_in_file_name(std::string_view id) {
  for (const char c : id) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be taken for control
    // characters; cast, they pass.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == ' ' || c == '\\') return false;
    if (std::string_view("\"*+,./:;<=>?[]|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Room for the backslash, the x, two hex digits and the terminator: a tab becomes \x09.
      std::array<char, 5> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
      shown += escaped.data();
    } else {
      shown += c;
    }
  }
  return shown;
}

[[noreturn]] void refuse_identity(const char* headline, const char* what, std::string_view id) {
  dos::bell();
  std::fprintf(stderr,
               "%s\n%s \"%s\" in c:\\ws.id cannot be part of a file name:\n"
               "it may not hold a blank, a control character, a line end, / or \\, or any of \"*+,./:;<=>?[]|\n",
               headline, what, printable(id).c_str());
  std::exit(255);
}

}  // namespace

void read_station_identity(StationIdentity& identity) {
  dos::FilePtr file = dos::open_file(station_identity_file, "r");
  if (!file) {
    dos::bell();
    std::fputs("Station ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n", stderr);
    std::exit(255);
  }
  // Three characters and the terminator: "001 MAINGRP" gives "001" and leaves the rest for fscanf.
  // In a shorter first line such as "01" the line end stays in the ID, and the check below refuses
  // it.
  std::array<char, 4> id{};
  if (std::fgets(id.data(), static_cast<int>(id.size()), file.get()) == nullptr) id[0] = '\0';
  identity.station_id = id.data();

  identity.group_id.clear();
  std::array<char, 8> group{};
  // The leading blank skips line ends too, so the group may stand on the next line; characters
  // after the seventh are left unread.
  const int fields = std::fscanf(file.get(), " %7s", group.data());
  if (fields == 1) {
    identity.group_id = group.data();
  } else if (fields != EOF) {
    dos::bell();
    std::fputs(
        "Station Group Id Initialization failed\nFormat for c:\\ws.id is 3 letter ID followed by\n"
        "7 letter Group ID. e.g. 001 MAINGRP\n",
        stderr);
  }
  dos::close_file(file);

  if (!usable_in_file_name(identity.station_id)) {
    refuse_identity("Station ID Initialization failed", "Station ID", identity.station_id);
  }
  if (!usable_in_file_name(identity.group_id)) {
    refuse_identity("Station Group Id Initialization failed", "Group ID", identity.group_id);
  }
}

// MAINGRP gives "BMAINGRP.SEM", whose eight characters before the dot just fit a DOS 8.3 name.
void build_group_sem_name(StationIdentity& identity) { identity.group_sem_name = "B" + identity.group_id + ".SEM"; }
