/*
 * Keeps a map from each path this check made to the identity of the file made there. Creating adds
 * an entry, renaming moves it, and removing erases it once the file is gone or the name is
 * another's. The held files are changed in step with the map. The helpers below build and parse
 * station names, and word them for the verdicts.
 */
#include "app/check_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos/file_system.h"
#include "platform/dos/host_label.h"
#include "platform/fileserver/held_files.h"

// Trailing slashes go, so "/srv/lan//" becomes "/srv/lan", but a lone "/" stays.
CheckFiles::CheckFiles(std::string directory)
    : directory_(std::move(directory)), station_(dos::host_label() + "." + std::to_string(::getpid())) {
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

CheckFiles::~CheckFiles() { remove_all(); }

std::string CheckFiles::own(std::string_view what) const {
  return path(check_station_file(station_) + "." + std::string(what));
}

dos::Status CheckFiles::create(const std::string& path, int& fd, int flags) {
  // O_EXCL makes an existing name fail, so the identity recorded below is of a file made here.
  const dos::Status made =
      dos::files().open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600, fd);
  if (!made) return made;
  struct stat info {};
  dos::files().fstat(fd, info);
  made_[path] = {info.st_dev, info.st_ino};
  fileserver::hold_written_file(path);
  return made;
}

void CheckFiles::renamed(const std::string& from, const std::string& to) {
  const auto known = made_.find(from);
  // A path this check did not make is ignored, and is never claimed under its new name.
  if (known == made_.end()) return;
  const dos::FileIdentity identity = known->second;
  made_.erase(known);
  fileserver::let_go_file(from);
  made_[to] = identity;
  fileserver::hold_written_file(to);
}

dos::Status CheckFiles::remove(const std::string& path) {
  const auto known = made_.find(path);
  if (known == made_.end()) return dos::Status::from_errno(ENOENT, path);
  const dos::Status removed = dos::remove_if_same(path, known->second);
  // Gone, or another process's file has the name now: not this check's any more.
  if (removed || removed.is_not_found() || removed.is_not_ours()) {
    fileserver::let_go_file(path);
    made_.erase(known);
  }
  return removed;
}

std::vector<std::string> CheckFiles::remove_all() {
  std::vector<std::string> left;
  // The paths are copied first because remove erases from made_, which would upset a loop over it.
  std::vector<std::string> paths;
  for (const auto& [path, identity] : made_) paths.push_back(path);
  // Judged by what is still in made_, not by the status: a file already gone is no failure.
  for (const std::string& path : paths)
    if (const dos::Status removed = remove(path); made_.contains(path))
      left.push_back(path + ": " + std::strerror(removed.error()));
  made_.clear();
  return left;
}

std::string check_station_file(std::string_view station) { return check_file_prefix + std::string(station); }

std::string_view station_of_check_file(std::string_view name) {
  if (!name.starts_with(check_file_prefix)) return {};
  const std::string_view station = name.substr(std::char_traits<char>::length(check_file_prefix));
  const std::size_t dot = station.find('.');
  // Refuses an empty host, a missing dot and an empty pid.
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == station.size()) return {};
  const std::string_view pid = station.substr(dot + 1);
  // Keeps a check's other files from counting as stations: "host.123.go" leaves "123.go" as the
  // pid, which is not all digits.
  const bool digits = std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return digits ? station : std::string_view{};
}

std::string station_text(std::string_view station) {
  const std::size_t dot = station.rfind('.');
  if (dot == std::string_view::npos) return std::string(station);
  return std::string(station.substr(0, dot)) + " (pid " + std::string(station.substr(dot + 1)) + ")";
}

std::string milliseconds_text(int64_t ns) {
  const double ms = static_cast<double>(ns) / 1e6;
  char text[32];
  // 410000 ns is 0.41 ms and prints as "0.41"; 250 ms prints without decimals.
  std::snprintf(text, sizeof text, ms < 10 ? "%.2f" : ms < 100 ? "%.1f" : "%.0f", ms);
  return text;
}
