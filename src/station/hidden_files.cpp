#include "station/hidden_files.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/dos/search.h"
#include "platform/fileserver/lock_takeover.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/stale_files.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/semaphores.h"

namespace {

// A rewrite's temporary: ".", the name it replaces, "." and six characters.
constexpr std::size_t temp_suffix = 7;

std::string_view replaced_by_temporary(std::string_view name) {
  if (name.size() <= 1 + temp_suffix || name[name.size() - temp_suffix] != '.') return {};
  const std::string_view random = name.substr(name.size() - temp_suffix + 1);
  const bool plain = std::all_of(random.begin(), random.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
  return plain ? name.substr(1, name.size() - 1 - temp_suffix) : std::string_view{};
}

// The statistics file's own name, wherever it is kept.
std::string_view base_name(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A hidden file named for a station: the prefix and a station ID.
bool is_station_note(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + 3 && name.starts_with(prefix);
}

bool is_rewritten_file(std::string_view name) {
  return dos::same_name(name, parameter_file_name) || dos::same_name(name, backup_file_name) ||
         dos::same_name(name, base_name(test_parameters.stats_file)) ||
         dos::wildcard_match(capture_file_pattern, name) || dos::wildcard_match(run_file_pattern, name) ||
         dos::wildcard_match(series_file_pattern, name) ||
         is_station_note(name, presence_file_prefix) || is_station_note(name, start_file_prefix);
}

// A lock's mark whose lock is gone: its holder ended without removing it.
bool is_orphaned_mark(std::string_view name) {
  if (!name.starts_with(lock_mark_prefix)) return false;
  const std::string_view rest = name.substr(std::string_view(lock_mark_prefix).size());
  for (const char* lock : {parameter_lock_name, evaluation_lock_name, statistics_lock_name}) {
    const std::string_view lock_name(lock);
    if (rest.size() > lock_name.size() && rest[lock_name.size()] == '.' && dos::same_name(rest.substr(0, lock_name.size()), lock_name))
      return sem_exists(lock) == 0;
  }
  return false;
}

}  // namespace

bool is_own_hidden_file(std::string_view name) {
  if (name.starts_with(fileserver::clock_file_prefix) || name.starts_with(fileserver::breaking_lock_prefix) ||
      name.starts_with(check_file_prefix))
    return true;
  // A coordinator killed outright leaves its start file; a live one's lasts a test's start.
  if (is_station_note(name, start_file_prefix) || is_orphaned_mark(name)) return true;
  const std::string_view replaced = replaced_by_temporary(name);
  return !replaced.empty() && is_rewritten_file(replaced);
}

void remove_stale_own_hidden_files() { fileserver::remove_stale_hidden_files(common_path_join(""), is_own_hidden_file); }
