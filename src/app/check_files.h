#pragma once
// The files of one check of a shared directory: hidden, named for this host
// and process, made exclusively, held from their making so that a signal
// removes them, and removed only while they are still the ones made. A
// check leaves nothing behind.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/status.h"
#include "station/hidden_files.h"

// What a verdict line says of one property: fit when failure is empty.
struct CheckVerdict {
  std::string property;
  std::string failure;
  std::string detail;  // what was seen, for a fit property
};
inline CheckVerdict fit(std::string property, std::string detail = {}) {
  return {std::move(property), {}, std::move(detail)};
}
inline CheckVerdict not_fit(std::string property, std::string failure) {
  return {std::move(property), std::move(failure), {}};
}

class CheckFiles {
 public:
  // The directory as an absolute host path; the check's own name in it
  // is `.tessaron-check.<host>.<pid>`.
  explicit CheckFiles(std::string directory);
  ~CheckFiles();
  CheckFiles(const CheckFiles&) = delete;
  CheckFiles& operator=(const CheckFiles&) = delete;

  const std::string& directory() const { return directory_; }
  // This process's name among the checks: `<host>.<pid>`.
  const std::string& station() const { return station_; }
  // The path of a name in the directory, and of one of this check's own.
  std::string path(std::string_view name) const { return directory_ + "/" + std::string(name); }
  std::string own(std::string_view what) const;

  // An exclusive create of the file, which is then this check's; its
  // descriptor stays open in fd.
  dos::Status create(const std::string& path, int& fd, int flags = O_RDWR);
  // The file now at to is the one this check made at from.
  void renamed(const std::string& from, const std::string& to);
  // Removes the file while it is still this check's, and forgets it; one
  // that could not be removed is tried again by remove_all.
  dos::Status remove(const std::string& path);
  // Removes every file of this check still there; "path: reason" for each
  // that could not be.
  std::vector<std::string> remove_all();

 private:
  std::string directory_;
  std::string station_;
  std::map<std::string, dos::FileIdentity> made_;
};

// The name of a check's station file, `.tessaron-check.<host>.<pid>`, and
// back: the station it names, empty for any other name.
std::string check_station_file(std::string_view station);
std::string_view station_of_check_file(std::string_view name);

// "host (pid 123)" for `host.123`.
std::string station_text(std::string_view station);

// Milliseconds with the digits that matter: 0.41, 12.3, 250.
std::string milliseconds_text(int64_t ns);
