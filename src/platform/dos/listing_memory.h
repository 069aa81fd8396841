#pragma once
// Listings a directory search may answer from while the directory cannot
// have changed, so a poll does not read a large directory every time. Only
// the file server's clock can tell how long that is: the layer that reads it
// hands a memory down at start-up, and until then every search reads.

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// What identifies one state of a directory: the directory and its
// modification time.
struct DirectoryStamp {
  dev_t device;
  ino_t inode;
  std::timespec modified;
};

using NameReader = std::function<std::optional<std::vector<std::string>>()>;

class ListingMemory {
 public:
  virtual ~ListingMemory() = default;
  // The names for the search key in the directory stamped as now: those kept
  // while it cannot have changed since they were read, otherwise read by
  // `read` and kept. nullptr when the read failed. Valid until the next call.
  virtual const std::vector<std::string>* names(std::string_view dos_directory, const std::string& key,
                                                const DirectoryStamp& now, const NameReader& read) = 0;
};

// nullptr: every search reads its directory.
void set_listing_memory(ListingMemory* memory);

}  // namespace dos
