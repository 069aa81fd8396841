#include "app/check_race.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/file_system.h"
#include "platform/dos/renamed_files.h"
#include "platform/dos/text_stream.h"
#include "platform/fileserver/clock_estimate.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/server_stamp.h"

namespace {

constexpr int64_t ms_ns = 1'000'000;
// The stations' wait mode polls every 300 ms: what one station makes or
// removes, the others must see by their next poll.
constexpr int64_t poll_ns = 300 * ms_ns;
// How often a station here looks while it watches for a change.
constexpr int32_t watch_gap_ms = 20;
// The timetable, by the file server's clock.
constexpr int race_rounds = 20;
constexpr int64_t race_round_ns = 400 * ms_ns;
constexpr int64_t race_winner_removes_ns = 100 * ms_ns;
constexpr int64_t rename_round_ns = 1000 * ms_ns;
constexpr int64_t rename_at_ns = 300 * ms_ns;
constexpr int64_t rename_read_ns = 700 * ms_ns;
constexpr int64_t seen_round_ns = 2000 * ms_ns;
constexpr int64_t removed_at_ns = 1000 * ms_ns;
constexpr int64_t removal_watch_ns = seen_round_ns - removed_at_ns - 100 * ms_ns;
constexpr int64_t results_read_ns = 4000 * ms_ns;
// The leader's start, ahead of its go: the others must see the go first.
constexpr int64_t start_ahead_ns = 3000 * ms_ns;
// A station file stamped longer ago than this belongs to a check that ended.
constexpr int64_t fresh_station_ns = 10'000 * ms_ns;
// Before the race the clock estimate should be this good.
constexpr int64_t settled_clock_ns = 20 * ms_ns;
// What each rename writes: enough to take more than one request.
constexpr std::size_t renamed_size = 256 * 1024;

// This station's view of the file server's clock.
class ServerTime {
 public:
  explicit ServerTime(std::string directory) : directory_(std::move(directory)) {}
  // A stamp when the estimate gains by one now; true once it is settled.
  bool refine() {
    const int64_t now = dos::monotonic_ns();
    if (now >= next_probe_ns_) {
      if (const std::optional<fileserver::ClockProbe> probe = fileserver::stamp_clock_file(directory_))
        estimate_.add(*probe);
      next_probe_ns_ = estimate_.best_probe_ns(dos::monotonic_ns() + 150 * ms_ns);
    }
    return known() && estimate_.uncertainty_ns(dos::monotonic_ns()) <= settled_clock_ns;
  }
  bool known() const { return estimate_.offset_ns().has_value(); }
  int64_t now() const { return dos::monotonic_ns() + estimate_.offset_ns().value_or(0); }
  void sleep_until(int64_t server_ns) const {
    dos::sleep_until_ns(server_ns - estimate_.offset_ns().value_or(0));
  }

 private:
  std::string directory_;
  fileserver::ClockEstimate estimate_;
  int64_t next_probe_ns_ = 0;
};

// The files of a check are small: a larger one at such a name is another's.
constexpr std::size_t largest_read = 4 * renamed_size;

// The file's bytes, at most largest_read and a byte; empty when it cannot be read.
std::optional<std::string> read_whole(const std::string& path, bool renamed) {
  dos::Descriptor file;
  if (!dos::open_renamed(AT_FDCWD, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, {renamed, renamed}, file.reset()))
    return std::nullopt;
  std::string bytes;
  std::array<std::byte, 65536> block{};
  while (bytes.size() <= largest_read) {
    std::size_t got = 0;
    if (!dos::files().read(file.get(), block, got)) return std::nullopt;
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(block.data()), got);
  }
  return bytes;
}

std::vector<std::string> listed_names(const std::string& directory) {
  std::vector<dos::DirectoryEntry> entries;
  dos::Descriptor folder;
  if (dos::open_directory(directory, folder.reset())) dos::files().list(folder.get(), entries);
  std::vector<std::string> names;
  for (dos::DirectoryEntry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

// The checks' stations whose station files the server stamped lately.
std::vector<std::string> stations_here(const CheckFiles& files, const ServerTime& time) {
  std::vector<std::string> stations;
  for (const std::string& name : listed_names(files.directory())) {
    const std::string_view station = station_of_check_file(name);
    struct stat info {};
    if (station.empty() || !dos::files().stat_fresh(files.path(name), info) || !S_ISREG(info.st_mode)) continue;
    if (!time.known() || time.now() - fileserver::timespec_ns(info.st_mtim) <= fresh_station_ns)
      stations.emplace_back(station);
  }
  std::sort(stations.begin(), stations.end());
  return stations;
}

// A text file of a few lines, written whole under a temporary name and
// renamed into place; its last line "end" tells a reader it is whole.
dos::Status publish(CheckFiles& files, const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  dos::Descriptor file;
  dos::Status written = files.create(temporary, file.reset(), O_WRONLY);
  if (written) written = dos::write_all(file.get(), text + "end\n");
  if (written) written = file.close();
  if (written) written = dos::files().rename(temporary, path, 0);
  if (!written) {
    files.remove(temporary);
    return written;
  }
  files.renamed(temporary, path);
  return written;
}

std::optional<std::vector<std::string>> published_lines(const std::string& path) {
  const std::optional<std::string> text = read_whole(path, true);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty() || lines.back() != "end") return std::nullopt;
  lines.pop_back();
  return lines;
}

// What one station saw, as its result file tells the others.
struct Seen {
  std::string race;                          // a letter a round: w won, l lost, e failed otherwise, s sat out
  int reads = 0;                             // reads of the renamed file
  std::vector<std::string> torn;             // what was wrong with the reads that were not whole
  std::map<std::string, int64_t> created;    // by the station that made the file: how late this one saw it, -1 never
  std::map<std::string, int64_t> removed;
};

std::string seen_text(const Seen& seen) {
  std::string text = "race " + seen.race + "\nreads " + std::to_string(seen.reads) + "\n";
  for (const std::string& each : seen.torn) text += "torn " + each + "\n";
  for (const auto& [station, ns] : seen.created) text += "created " + station + " " + std::to_string(ns) + "\n";
  for (const auto& [station, ns] : seen.removed) text += "removed " + station + " " + std::to_string(ns) + "\n";
  return text;
}

Seen parse_seen(const std::vector<std::string>& lines) {
  Seen seen;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string key, station;
    in >> key;
    long long ns = -1;
    if (key == "race") in >> seen.race;
    if (key == "reads") in >> seen.reads;
    if (key == "torn") seen.torn.push_back(line.substr(5));
    if (key == "created" && in >> station >> ns) seen.created[station] = ns;
    if (key == "removed" && in >> station >> ns) seen.removed[station] = ns;
  }
  return seen;
}

// The renamed file's text for a round: a first line naming it, then
// filling of one letter, so that a reader tells a whole one from a part.
std::string renamed_text(int round) {
  const std::string head = "round " + std::to_string(round) + "\n";
  return head + std::string(renamed_size - head.size(), static_cast<char>('a' + round % 26));
}

std::string whole_or_why(const std::optional<std::string>& text) {
  if (!text) return "missing";
  const std::size_t line = text->find('\n');
  if (line == std::string::npos || text->size() != renamed_size) return "of " + std::to_string(text->size()) + " bytes";
  const int round = static_cast<int>(std::strtol(text->c_str() + 6, nullptr, 10) % 1000);
  return *text == renamed_text(round) ? std::string() : "mixed";
}

class Race {
 public:
  Race(CheckFiles& files, ServerTime& time, std::vector<std::string> stations, std::string leader, int64_t start)
      : files_(files), time_(time), stations_(std::move(stations)), leader_(std::move(leader)), start_(start) {}

  Seen run() {
    race_creates();
    race_renames();
    race_visibility();
    return seen_;
  }
  int64_t end() const { return visibility_start() + static_cast<int64_t>(stations_.size()) * seen_round_ns; }
  // The leader's file before the first round, which the others read while the first is renamed over it.
  bool write_first_renamed() { return write_renamed(shared("renamed"), 0, 0); }

 private:
  std::string shared(std::string_view what) const { return files_.path(check_station_file(leader_) + "." + std::string(what)); }
  int64_t renames_start() const { return start_ + race_rounds * race_round_ns; }
  int64_t visibility_start() const { return renames_start() + static_cast<int64_t>(stations_.size()) * rename_round_ns; }

  // One name, as a lock's: the round's winner gives it up, and sits out the
  // next round, which the others must win, seeing the file gone.
  void race_creates() {
    const std::string path = shared("lock");
    for (int round = 0; round < race_rounds; ++round) {
      const int64_t at = start_ + round * race_round_ns;
      time_.sleep_until(at);
      if (!seen_.race.empty() && seen_.race.back() == 'w') {
        seen_.race += 's';
        continue;
      }
      dos::Descriptor file;
      const dos::Status made = files_.create(path, file.reset(), O_WRONLY);
      seen_.race += made ? 'w' : made.is_exists() ? 'l' : 'e';
      file.close();
      if (!made) continue;
      time_.sleep_until(at + race_winner_removes_ns);
      files_.remove(path);
    }
  }

  void race_renames() {
    const std::string path = shared("renamed");
    for (std::size_t round = 0; round < stations_.size(); ++round) {
      const int64_t at = renames_start() + static_cast<int64_t>(round) * rename_round_ns;
      time_.sleep_until(at);
      if (stations_[round] == files_.station()) {
        write_renamed(path, static_cast<int>(round) + 1, at + rename_at_ns);
        continue;
      }
      while (time_.now() < at + rename_read_ns) {
        ++seen_.reads;
        const std::string why = whole_or_why(read_whole(path, true));
        if (!why.empty() && seen_.torn.size() < 3) seen_.torn.push_back("round " + std::to_string(round + 1) + ": " + why);
        dos::sleep_ms(watch_gap_ms / 2);
      }
    }
  }

  // Written whole under a name of this station's own, renamed over the
  // shared name at the moment given (0: at once).
  bool write_renamed(const std::string& path, int round, int64_t rename_at) {
    const std::string temporary = files_.own("renaming");
    dos::Descriptor file;
    dos::Status written = files_.create(temporary, file.reset(), O_WRONLY);
    if (written) written = dos::write_all(file.get(), renamed_text(round));
    if (written) written = file.close();
    if (rename_at != 0) time_.sleep_until(rename_at);
    if (written) written = dos::files().rename(temporary, path, 0);
    if (!written) {
      files_.remove(temporary);
      if (seen_.torn.size() < 3) seen_.torn.push_back("round " + std::to_string(round) + ": the rename failed");
      return false;
    }
    files_.renamed(temporary, path);
    return true;
  }

  // Whether the file at the path is there, by a look as the stations
  // poll: an open by the name, and a listing. Empty while they disagree.
  std::optional<bool> there(const std::string& path) const {
    const std::string name = path.substr(path.rfind('/') + 1);
    dos::Descriptor file;
    const dos::Status opened = dos::files().open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, file.reset());
    const std::vector<std::string> names = listed_names(files_.directory());
    const bool listed = std::find(names.begin(), names.end(), name) != names.end();
    if (opened && listed) return true;
    if (opened.is_not_found() && !listed) return false;
    return std::nullopt;
  }

  // Each station in turn makes its file and removes it again; the others
  // look all the while, as a waiting station polls a selection it has seen,
  // and tell how late after each change their looks agreed on it (-1: not
  // within the round).
  void race_visibility() {
    for (std::size_t round = 0; round < stations_.size(); ++round) {
      const int64_t at = visibility_start() + static_cast<int64_t>(round) * seen_round_ns;
      const int64_t removed_at = at + removed_at_ns, ends = removed_at + removal_watch_ns;
      const std::string& maker = stations_[round];
      const std::string path = files_.path(check_station_file(maker) + ".seen");
      time_.sleep_until(at);
      if (maker == files_.station()) {
        dos::Descriptor file;
        const bool made = files_.create(path, file.reset(), O_WRONLY).ok();
        file.close();
        time_.sleep_until(removed_at);
        if (made) files_.remove(path);
        continue;
      }
      int64_t created = -1, removed = -1;
      for (int64_t now = time_.now(); now < ends && removed < 0; now = time_.now()) {
        const std::optional<bool> is_there = there(path);
        const int64_t looked = time_.now();
        if (now < removed_at && created < 0 && is_there == true) created = std::max<int64_t>(0, looked - at);
        if (now >= removed_at && is_there == false) removed = std::max<int64_t>(0, looked - removed_at);
        dos::sleep_ms(watch_gap_ms);
      }
      seen_.created[maker] = created;
      seen_.removed[maker] = removed;
    }
  }

  CheckFiles& files_;
  ServerTime& time_;
  std::vector<std::string> stations_;
  std::string leader_;
  int64_t start_;
  Seen seen_;
};

std::string joined(const std::vector<std::string>& stations) {
  std::string text;
  for (const std::string& each : stations) text += (text.empty() ? "" : ", ") + station_text(each);
  return text;
}

CheckVerdict create_race_verdict(const std::map<std::string, Seen>& seen) {
  const char* property = "exclusive create race";
  std::string wrong;
  int bad = 0;
  for (int round = 0; round < race_rounds; ++round) {
    int winners = 0, failed = 0;
    for (const auto& [station, each] : seen) {
      const char outcome = round < static_cast<int>(each.race.size()) ? each.race[round] : 'e';
      winners += outcome == 'w';
      failed += outcome == 'e';
    }
    // A create that fails otherwise than "exists" loses as one that finds the
    // file there: sftp answers the losers so.
    if (winners == 1) continue;
    ++bad;
    if (bad <= 3)
      wrong += (wrong.empty() ? "" : ", ") + std::string("round ") + std::to_string(round + 1) + " had " +
               (winners == 0 ? "no winner" : std::to_string(winners) + " winners") +
               (failed > 0 ? " and " + std::to_string(failed) + " failed creates" : "");
  }
  if (bad == 0)
    return fit(property, "one winner in each of " + std::to_string(race_rounds) +
                             " rounds, each of a name the last round's winner gave up");
  return not_fit(property, std::to_string(bad) + " of " + std::to_string(race_rounds) + " rounds went wrong: " + wrong);
}

CheckVerdict rename_verdict(const std::map<std::string, Seen>& seen) {
  const char* property = "rename seen whole";
  int reads = 0;
  std::string wrong;
  for (const auto& [station, each] : seen) {
    reads += each.reads;
    for (const std::string& torn : each.torn) wrong += (wrong.empty() ? "" : "; ") + station_text(station) + " " + torn;
  }
  if (wrong.empty())
    return fit(property, std::to_string(seen.size()) + " renames, " + std::to_string(reads) +
                             " reads, each of one file whole");
  return not_fit(property, wrong);
}

CheckVerdict visibility_verdict(const std::map<std::string, Seen>& seen, bool created) {
  const char* property = created ? "create seen within a poll" : "removal seen within a poll";
  int64_t slowest = 0;
  std::string wrong;
  int late = 0;
  for (const auto& [observer, each] : seen) {
    for (const auto& [maker, lag] : created ? each.created : each.removed) {
      slowest = std::max(slowest, lag);
      if (lag >= 0 && lag <= poll_ns) continue;
      if (++late <= 3)
        wrong += (wrong.empty() ? "" : "; ") + station_text(observer) + " saw the " +
                 (created ? "file of " : "removal by ") + station_text(maker) +
                 (lag < 0 ? " not within " + std::to_string((created ? removed_at_ns : removal_watch_ns) / ms_ns) + " ms"
                          : " after " + milliseconds_text(lag) + " ms");
    }
  }
  if (late == 0) return fit(property, "slowest " + milliseconds_text(slowest) + " ms, by name and in a listing");
  if (late > 3) wrong += "; and " + std::to_string(late - 3) + " more";
  return not_fit(property, wrong + " (a station polls every 300 ms)");
}

}  // namespace

std::vector<CheckVerdict> race_stations(CheckFiles& files, int stations, int32_t wait_ms) {
  const char* property = "stations";
  const std::string station_path = files.path(check_station_file(files.station()));
  dos::Descriptor station_file;
  if (const dos::Status made = files.create(station_path, station_file.reset(), O_WRONLY); !made)
    return {not_fit(property, "this station's file cannot be made: " + std::string(std::strerror(made.error())))};
  station_file.close();
  struct stat made {};
  dos::files().stat(station_path, made);

  ServerTime time(files.directory());
  const int64_t deadline = dos::monotonic_ns() + int64_t{wait_ms} * ms_ns;
  std::vector<std::string> found;
  for (;;) {
    const bool settled = time.refine();
    fileserver::stamp_empty_file(station_path, made);
    found = stations_here(files, time);
    const bool all_here = static_cast<int>(found.size()) >= stations;
    if ((all_here && settled) || dos::monotonic_ns() >= deadline) break;
    dos::sleep_ms(all_here ? 20 : 250);
  }
  if (std::find(found.begin(), found.end(), files.station()) == found.end())
    return {not_fit(property, "this station's own file is not found in a listing")};
  if (static_cast<int>(found.size()) < stations)
    return {not_fit(property, std::to_string(found.size()) + " of " + std::to_string(stations) + " came within " +
                                  std::to_string(wait_ms / 1000) + " s: " + joined(found))};
  if (static_cast<int>(found.size()) > stations)
    return {not_fit(property, std::to_string(found.size()) + " checks of this directory, more than " +
                                  std::to_string(stations) + ": " + joined(found))};

  // The first by name leads: it sets the start and names the stations.
  const std::string& leader = found.front();
  const std::string go_path = files.path(check_station_file(leader) + ".go");
  const bool leads = leader == files.station();
  int64_t start = (time.now() + start_ahead_ns) / (100 * ms_ns) * (100 * ms_ns);
  if (!leads) {
    std::optional<std::vector<std::string>> go;
    const int64_t given_up = dos::monotonic_ns() + start_ahead_ns + 5000 * ms_ns;
    while (!(go = published_lines(go_path)) && dos::monotonic_ns() < given_up) {
      time.refine();
      dos::sleep_ms(watch_gap_ms);
    }
    if (!go || go->empty())
      return {not_fit(property, "the start from " + station_text(leader) + " was not seen within " +
                                    std::to_string((start_ahead_ns + 5000 * ms_ns) / 1'000'000'000) + " s")};
    start = std::strtoll(go->front().c_str(), nullptr, 10);
    const std::vector<std::string> named(go->begin() + 1, go->end());
    if (named != found)
      return {not_fit(property, station_text(leader) + " found other stations: " + joined(named))};
    // A start long past, or far ahead, was not this run's.
    if (start < time.now() - 1000 * ms_ns || start > time.now() + 2 * start_ahead_ns)
      return {not_fit(property, "the start from " + station_text(leader) + " is not near this station's clock")};
  }
  Race race(files, time, found, leader, start);
  if (leads) {
    std::string text = std::to_string(start) + "\n";
    for (const std::string& each : found) text += each + "\n";
    if (!race.write_first_renamed()) return {not_fit(property, "the file the others read cannot be written")};
    if (const dos::Status posted = publish(files, go_path, text); !posted)
      return {not_fit(property, "the start cannot be written: " + std::string(std::strerror(posted.error())))};
  }
  const Seen own = race.run();
  const int64_t results_at = race.end();
  time.sleep_until(results_at);
  publish(files, files.own("result"), seen_text(own));
  std::map<std::string, Seen> seen;
  std::vector<std::string> silent;
  for (const std::string& each : found) {
    if (each == files.station()) {
      seen[each] = own;
      continue;
    }
    const std::string path = files.path(check_station_file(each) + ".result");
    std::optional<std::vector<std::string>> lines;
    while (!(lines = published_lines(path)) && time.now() < results_at + results_read_ns - 500 * ms_ns)
      dos::sleep_ms(watch_gap_ms * 5);
    if (lines)
      seen[each] = parse_seen(*lines);
    else
      silent.push_back(each);
  }
  // Every station reads the others' results before any removes its own.
  time.sleep_until(results_at + results_read_ns);
  if (!silent.empty()) return {not_fit(property, "no result from " + joined(silent))};
  return {fit(property, std::to_string(found.size()) + " took part: " + joined(found)), create_race_verdict(seen),
          rename_verdict(seen), visibility_verdict(seen, true), visibility_verdict(seen, false)};
}
