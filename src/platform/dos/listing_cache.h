#pragma once
// The names a directory search found, kept for as long as the directory
// cannot have changed, so a poll does not read a large directory every time.

#include <sys/types.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dos {

// What identifies one state of a directory: the directory and its
// modification time.
struct DirectoryStamp {
  dev_t device;
  ino_t inode;
  std::timespec modified;
};

class ListingCache {
 public:
  // The names stored for the key, when the directory, stamped as now, cannot
  // have changed since they were read; nullptr otherwise.
  const std::vector<std::string>* find(const std::string& key, const DirectoryStamp& now) const;

  // Names read from the directory stamped as read, at the file server's
  // time read_at, taken before the read began (empty when it could not be had).
  void store(const std::string& key, const DirectoryStamp& read, std::optional<std::timespec> read_at,
             std::vector<std::string> names);

 private:
  struct Listing {
    DirectoryStamp stamp;
    std::timespec read_at;
    std::vector<std::string> names;
  };
  std::map<std::string, Listing> listings_;
};

}  // namespace dos
