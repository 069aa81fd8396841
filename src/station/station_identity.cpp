#include "station/station_identity.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/dos/assertion.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "station/common_files.h"
#include "station/failure_line.h"

StationIdentity station_identity;

namespace {

EarlyEnd early_end = nullptr;

// The identity becomes part of file names in the common path.
bool usable_in_file_name(std::string_view id) {
  for (const char c : id) {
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
      std::array<char, 5> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
      shown += escaped.data();
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string refusal(const char* headline, const char* what, std::string_view id, const char* reason) {
  return std::string(headline) + "\n" + what + " \"" + printable(id) + "\" in c:\\ws.id " + reason + "\n";
}

constexpr const char* unusable_reason =
    "cannot be part of a file name:\n"
    "it may not hold a blank, a control character, a line end, / or \\, or any of \"*+,./:;<=>?[]|";

// DOS text files may end in a Ctrl-Z, which is no part of the text.
constexpr char dos_end_of_file = '\x1a';

// fgets with a buffer of 4, but keeping NUL bytes so that they are seen and refused.
std::string read_id_line(std::FILE* file) {
  std::string id;
  while (id.size() < 3) {
    const int c = std::getc(file);
    if (c == EOF) break;
    id += static_cast<char>(c);
    if (c == '\n') break;
  }
  return id;
}

// Cuts a field at a Ctrl-Z; true when there was one.
bool cut_at_end_of_file(std::string& field) {
  const std::size_t end = field.find(dos_end_of_file);
  if (end == std::string::npos) return false;
  field.erase(end);
  return true;
}

}  // namespace

std::optional<std::string> load_station_identity(StationIdentity& identity) {
  dos::FilePtr file;
  if (const dos::Status opened = dos::open_file(station_identity_file, "r", file); !opened)
    return "Station ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n" + failure_line(opened) +
           "\n";
  identity.station_id = read_id_line(file.get());
  const bool id_ended = cut_at_end_of_file(identity.station_id);

  identity.group_id.clear();
  std::array<char, 8> group{};
  const int fields = id_ended ? EOF : std::fscanf(file.get(), " %7s", group.data());
  if (fields == 1) {
    identity.group_id = group.data();
    cut_at_end_of_file(identity.group_id);
  } else if (fields != EOF) {
    dos::bell();
    std::fputs(group_format_message, stderr);
  }
  dos::close_file(file);
  return identity_refusal(identity);
}

std::optional<std::string> identity_refusal(const StationIdentity& identity) {
  const char* id_failed = "Station ID Initialization failed";
  if (!usable_in_file_name(identity.station_id)) {
    return refusal(id_failed, "Station ID", identity.station_id, unusable_reason);
  }
  // Capture files are collected as yxzvq???.x$x: any other length is never found.
  if (identity.station_id.size() != 3) {
    return refusal(id_failed, "Station ID", identity.station_id,
                   "is not 3 characters long:\nits results would never be collected");
  }
  // A capture record of this station would read as the start of a raw data header.
  if (identity.station_id == "@@@") {
    return refusal(id_failed, "Station ID", identity.station_id, "is the raw data file's header mark");
  }
  if (!usable_in_file_name(identity.group_id)) {
    return refusal("Station Group Id Initialization failed", "Group ID", identity.group_id, unusable_reason);
  }
  return std::nullopt;
}

void set_early_end(EarlyEnd end) { early_end = end; }

void read_station_identity(StationIdentity& identity) {
  if (const std::optional<std::string> refused = load_station_identity(identity)) {
    dos::bell();
    DOS_ASSERT(early_end != nullptr);
    early_end(*refused, 255);
    DOS_ASSERT(false && "an early end never returns");
  }
}

void build_group_sem_name(StationIdentity& identity) { identity.group_sem_name = group_sem_file(identity.group_id); }
