/*
 * Resolves the directory to an absolute path and refuses one that is not a folder. It then gathers
 * verdicts from the single-station checks and, with more than one station, from the race. The
 * check's files are removed before the verdicts are printed, so a failed removal counts too.
 */
#include "app/check_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/check_files.h"
#include "app/check_race.h"
#include "app/check_station.h"
#include "platform/dos/ending_signals.h"
#include "platform/dos/file_system.h"
#include "platform/fileserver/held_files.h"

namespace {

std::string verdict_line(const CheckVerdict& verdict) {
  if (!verdict.failure.empty()) return verdict.property + ": not fit: " + verdict.failure;
  return verdict.property + ": fit" + (verdict.detail.empty() ? "" : " (" + verdict.detail + ")");
}

}  // namespace

int check_common_path(const std::string& directory, const CheckSettings& settings) {
  dos::FileSystem& fs = dos::files();
  std::string absolute;
  struct stat info {};
  dos::Status found = fs.real_path(directory, absolute);
  if (found) found = fs.stat(absolute, info);
  if (!found) {
    std::fprintf(stderr, "tessaron: %s: %s\n", directory.c_str(), std::strerror(found.error()));
    return 1;
  }
  if (!S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "tessaron: %s: not a folder\n", directory.c_str());
    return 1;
  }
  // A check ended by a signal takes its files with it.
  dos::install_ending_signals();
  // Set before the first file is made, so that a signal finds the release action in place.
  dos::set_release_action(fileserver::release_held_files);

  std::vector<CheckVerdict> verdicts;
  {
    CheckFiles files(absolute);
    std::printf("Checking %s from %s for %d station%s\n", absolute.c_str(), station_text(files.station()).c_str(),
                settings.stations, settings.stations == 1 ? "" : "s");
    // The race can wait up to wait_ms for other stations, so this line is pushed out first.
    std::fflush(stdout);
    verdicts = check_station(files);
    if (settings.stations > 1)
      for (CheckVerdict& each : race_stations(files, settings.stations, settings.wait_ms)) verdicts.push_back(std::move(each));
    // Removed here and not left to the destructor, which drops the list of files left behind.
    std::string left;
    for (const std::string& each : files.remove_all()) left += (left.empty() ? "" : ", ") + each;
    if (!left.empty()) verdicts.push_back(not_fit("clean-up", "not removed: " + left));
  }
  const CheckVerdict* failed = nullptr;
  std::string text;
  for (const CheckVerdict& each : verdicts) {
    text += verdict_line(each) + "\n";
    // Keeps the first failure only; the pointer stays good because verdicts no longer grows.
    if (failed == nullptr && !each.failure.empty()) failed = &each;
  }
  text += failed == nullptr ? std::string("fit\n") : "not fit: " + failed->property + "\n";
  // Output that cannot be written, as on a full disk, gives 1 even when each property was fit.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fputs("tessaron: the verdict could not be written\n", stderr);
    return 1;
  }
  return failed == nullptr ? 0 : 1;
}
