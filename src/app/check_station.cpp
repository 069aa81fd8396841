/*
 * Tries, from one station, the file operations that locks and rewrites rest on, and turns what it
 * sees into verdicts. Four probes run one after another, each under its own name from CheckFiles
 * and each ending at its first failed step, so a later step may count on the earlier ones. The
 * stamp probe then samples one file repeatedly and draws three verdicts from the same samples.
 * Contents are compared byte for byte, through a kept descriptor or a fresh open by name, to tell
 * which file the server really shows.
 */
#include "app/check_station.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/file_system.h"
#include "platform/dos/text_stream.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/server_clock.h"
#include "platform/fileserver/server_stamp.h"

namespace {

std::string reason(const dos::Status& status) { return std::strerror(status.error()); }

// The file's bytes from its start, through the descriptor; empty on a failed read.
std::optional<std::string> read_from_start(int fd) {
  std::string bytes;
  std::array<std::byte, 4096> block{};
  for (;;) {
    std::size_t got = 0;
    // The offset is the count of bytes gathered so far, so the descriptor's own position neither
    // matters nor moves, and a descriptor just written through can be read from the start. With
    // full reads, a file of 5000 bytes is read at 0 and at 4096, and the read at 5000 gets nothing
    // and ends the loop.
    if (!dos::files().pread(fd, block, static_cast<off_t>(bytes.size()), got)) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(block.data()), got);
  }
}

std::optional<std::string> read_by_name(const std::string& path) {
  dos::Descriptor file;
  // O_NOFOLLOW refuses a symbolic link under the name, and O_NONBLOCK keeps the open from waiting
  // should the name be a pipe.
  if (!dos::files().open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, file.reset())) return std::nullopt;
  return read_from_start(file.get());
}

// A file made with this content, its descriptor kept open.
dos::Status make_with(CheckFiles& files, const std::string& path, std::string_view content, dos::Descriptor& file) {
  // Two callers later read the file back through this same descriptor, so the flags that create
  // uses by default must allow reading as well as writing.
  dos::Status made = files.create(path, file.reset());
  if (made) made = dos::write_all(file.get(), content);
  return made;
}

CheckVerdict exclusive_create(CheckFiles& files) {
  const char* property = "exclusive create";
  const std::string path = files.own("create");
  dos::Descriptor first, second;
  if (const dos::Status made = files.create(path, first.reset()); !made)
    return not_fit(property, "a file cannot be made: " + reason(made));
  // The first descriptor is still open here. Only the answer "exists" proves the property: a
  // success means two stations could both own the name, and another error says nothing about
  // exclusion.
  const dos::Status again = dos::files().open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600, second.reset());
  if (again) return not_fit(property, "a second exclusive create of the same name succeeded");
  if (!again.is_exists()) return not_fit(property, "a second exclusive create failed otherwise: " + reason(again));
  first.close();
  files.remove(path);
  return fit(property);
}

CheckVerdict rename_over_open_file(CheckFiles& files) {
  const char* property = "rename over an open file";
  const std::string held_path = files.own("held"), new_path = files.own("new");
  dos::Descriptor held, made;
  if (const dos::Status written = make_with(files, held_path, "the file held open\n", held); !written)
    return not_fit(property, "the file to be replaced cannot be written: " + reason(written));
  if (const dos::Status written = make_with(files, new_path, "the file renamed over it\n", made); !written)
    return not_fit(property, "the new file cannot be written: " + reason(written));
  made.close();
  if (const dos::Status renamed = dos::files().rename(new_path, held_path, 0); !renamed)
    return not_fit(property, "the rename failed: " + reason(renamed));
  // Told only once the rename has succeeded; from here on the new file goes by held_path, the name
  // removed at the end.
  files.renamed(new_path, held_path);
  // The name must lead to the new file while the old descriptor, tested next, still reads the old
  // one. A failed read gives an empty optional, which is unequal to any text and so counts as a
  // mismatch.
  if (read_by_name(held_path) != "the file renamed over it\n")
    return not_fit(property, "an open by the name after the rename does not read the new file");
  if (read_from_start(held.get()) != "the file held open\n")
    return not_fit(property, "the file held open no longer reads as it was");
  held.close();
  files.remove(held_path);
  return fit(property);
}

// Two descriptors appending in turn, as stations add to one file.
CheckVerdict append(CheckFiles& files) {
  const char* property = "append";
  const std::string path = files.own("append");
  dos::Descriptor first, second;
  if (const dos::Status made = files.create(path, first.reset(), O_WRONLY | O_APPEND); !made)
    return not_fit(property, "a file cannot be made: " + reason(made));
  if (const dos::Status opened = dos::files().open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0, second.reset());
      !opened)
    return not_fit(property, "a second open for appending failed: " + reason(opened));
  // The lines are 101, 3001 and 51 bytes long; the first and third go through one descriptor, the
  // second through the other. The third must land at 3102, the file's end. Written at its own
  // descriptor's last position, 101, it would overwrite the second line, and the comparison below
  // would fail.
  const std::array<std::string, 3> lines = {std::string(100, 'a') + "\n", std::string(3000, 'b') + "\n",
                                            std::string(50, 'c') + "\n"};
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (const dos::Status written = dos::write_all((i % 2 == 0 ? first : second).get(), lines[i]); !written)
      return not_fit(property, "a write failed: " + reason(written));
  // Both are closed before either result is looked at. A network file system may report a delayed
  // write error only at the close, and the read by name that follows should find the writes
  // already handed to the server.
  const dos::Status closed = first.close(), closed_too = second.close();
  if (!closed || !closed_too) return not_fit(property, "a close after the writes failed: " + reason(!closed ? closed : closed_too));
  if (read_by_name(path) != lines[0] + lines[1] + lines[2])
    return not_fit(property, "writes appended by two descriptors do not follow each other in the file");
  files.remove(path);
  return fit(property);
}

// A lock given up while another descriptor holds it must be gone at once,
// and its name free for the next holder.
CheckVerdict removal_of_open_file(CheckFiles& files) {
  const char* property = "removal of an open file";
  const std::string path = files.own("removed");
  dos::Descriptor held, again;
  if (const dos::Status written = make_with(files, path, "removed while open\n", held); !written)
    return not_fit(property, "a file cannot be written: " + reason(written));
  if (const dos::Status removed = files.remove(path); !removed)
    return not_fit(property, "the removal failed: " + reason(removed));
  dos::Descriptor look;
  // Anything but "not found" fails the probe, an open that works as well as one refused for
  // another reason.
  const dos::Status opened = dos::files().open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, look.reset());
  if (opened) return not_fit(property, "the name still opens after the removal");
  if (!opened.is_not_found()) return not_fit(property, "an open after the removal failed otherwise: " + reason(opened));
  if (const dos::Status made = files.create(path, again.reset()); !made)
    return not_fit(property, "the name cannot be made again while the removed file is open: " + reason(made));
  // By now the name belongs to a new, empty file, so reading the old text shows that the held
  // descriptor has stayed with the removed one.
  if (read_from_start(held.get()) != "removed while open\n")
    return not_fit(property, "the open descriptor no longer reads the removed file");
  held.close();
  again.close();
  files.remove(path);
  return fit(property);
}

// The stamps of one file, as a lock's holder makes them: an open that
// empties it, dated by the server.
struct Stamp {
  std::timespec time;
  int64_t round_trip_ns;
};

std::optional<Stamp> stamp(const std::string& path, const struct stat& file) {
  const int64_t sent = dos::operation_clock_ns();
  const std::optional<struct stat> after = fileserver::stamp_empty_file(path, file);
  if (!after) return std::nullopt;
  // The clock is read again only after the stamp has returned, so the round trip covers the whole
  // exchange, while the time itself is the server's.
  return Stamp{after->st_mtim, dos::operation_clock_ns() - sent};
}

// The stamp's file: set long ago where the server lets a client set a
// time, so that any stamp moves it.
constexpr std::timespec long_ago{1'000'000'000, 0};
// The least 20 stamps take 19 of these pauses, 760 ms besides the round trips; a full watch has
// room for about 112.
constexpr int32_t stamp_gap_ms = 40;
// Long enough to see a server's time move twice, at steps of two seconds.
constexpr int32_t resolution_watch_ms = 4500;
constexpr std::size_t least_stamps = 20;

std::vector<CheckVerdict> stamps(CheckFiles& files) {
  const char* moves = "stamp moves the time";
  const char* resolution = "time resolution";
  const char* round_trip = "stamp round trip";
  const std::string path = files.own("stamp");
  dos::Descriptor file;
  struct stat made {};
  dos::Status ready = files.create(path, file.reset(), O_WRONLY);
  const std::timespec times[2] = {long_ago, long_ago};
  if (ready) ready = dos::files().set_times(file.get(), times);
  // Read back after the time was set, so that the comparison starts from the time the server
  // really gave the file. The same record is handed to each stamp as the file expected under the
  // name.
  if (ready) ready = dos::files().fstat(file.get(), made);
  if (!ready) {
    const std::string why = "a file to stamp cannot be made: " + reason(ready);
    return {not_fit(moves, why), not_fit(resolution, why), not_fit(round_trip, why)};
  }
  std::vector<Stamp> stamped;
  bool failed = false;
  const int64_t began = dos::operation_clock_ns();
  int moved = 0;
  std::timespec last = made.st_mtim;
  bool fractions = false, backwards = false;
  int64_t finest_step_ns = 0;
  while (dos::operation_clock_ns() - began < int64_t{resolution_watch_ms} * 1'000'000) {
    const std::optional<Stamp> next = stamp(path, made);
    if (!next) {
      failed = true;
      break;
    }
    stamped.push_back(*next);
    if (next->time.tv_nsec != 0) fractions = true;
    if (fileserver::time_moved(last, next->time)) {
      // Steps are taken between changed times only, since a server of whole seconds gives many
      // stamps in a row the same time. There the first move, from long ago to now, is left out,
      // and the second gives a step of 1'000'000'000 ns.
      const int64_t step = fileserver::timespec_ns(next->time) - fileserver::timespec_ns(last);
      if (step < 0) backwards = true;
      // The first move is from the file's own time, long ago or the server's.
      if (moved > 0 && step > 0 && (finest_step_ns == 0 || step < finest_step_ns)) finest_step_ns = step;
      ++moved;
      last = next->time;
    }
    // Ends the watch early once nothing more is needed: two moves, either a fraction or a forward
    // step to judge the resolution by, and enough trips for a median. A server with steps of two
    // seconds needs up to about four seconds to get here.
    if (moved >= 2 && (fractions || finest_step_ns != 0) && stamped.size() >= least_stamps) break;
    dos::sleep_ms(stamp_gap_ms);
  }
  file.close();
  files.remove(path);

  if (failed) {
    const char* why = "a stamp failed: the file could not be opened again, emptied, or was another file";
    return {not_fit(moves, why), not_fit(resolution, why), not_fit(round_trip, why)};
  }
  std::vector<CheckVerdict> verdicts;
  if (moved == 0)
    verdicts.push_back(not_fit(moves, "its server leaves a file's time unchanged when the file is stamped"));
  else if (backwards)
    verdicts.push_back(not_fit(moves, "a stamp dated the file earlier than the stamp before it"));
  else
    verdicts.push_back(fit(moves));

  // The order of the cases matters: one time with a fraction settles the matter, whatever the
  // steps were, and only whole seconds are judged by the finest step. Steps of 2 s reach the last
  // case.
  if (moved == 0)
    verdicts.push_back(not_fit(resolution, "no stamp moved the file's time"));
  else if (fractions)
    verdicts.push_back(fit(resolution, "fractions of a second"));
  else if (finest_step_ns == fileserver::ClockEstimate::second_ns)
    verdicts.push_back(fit(resolution, "whole seconds, which the stations allow for"));
  else if (finest_step_ns == 0)
    verdicts.push_back(not_fit(resolution, "the server's time moved only once in 4.5 s"));
  else
    verdicts.push_back(not_fit(resolution, "times move in steps of " + milliseconds_text(finest_step_ns) +
                                               " ms, coarser than a second"));

  std::vector<int64_t> trips;
  for (const Stamp& each : stamped) trips.push_back(each.round_trip_ns);
  std::sort(trips.begin(), trips.end());
  // Of an even number this is the upper of the two middle trips: of 20, the one at index 10.
  const int64_t median = trips[trips.size() / 2], slowest = trips.back();
  const std::string seen = "median " + milliseconds_text(median) + " ms, slowest " + milliseconds_text(slowest) +
                           " ms of " + std::to_string(trips.size());
  // The slowest trip decides, not the median: a single one longer than the period fails the
  // property.
  if (slowest > int64_t{fileserver::stamp_period_ms} * 1'000'000)
    verdicts.push_back(not_fit(round_trip, seen + ": longer than a lock's stamp period of " +
                                               std::to_string(fileserver::stamp_period_ms / 1000) + " s"));
  else
    verdicts.push_back(fit(round_trip, seen));
  return verdicts;
}

}  // namespace

std::vector<CheckVerdict> check_station(CheckFiles& files) {
  // A braced list is evaluated from left to right, so the probes run, and their verdicts stand, in
  // the order written.
  std::vector<CheckVerdict> verdicts = {exclusive_create(files), rename_over_open_file(files), append(files),
                                        removal_of_open_file(files)};
  for (CheckVerdict& each : stamps(files)) verdicts.push_back(std::move(each));
  return verdicts;
}
