#pragma once
// The names a directory search found, kept for as long as the directory
// cannot have changed by the file server's clock.

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/listing_memory.h"

namespace fileserver {

class ListingCache : public dos::ListingMemory {
 public:
  // Those kept, or else the names read now with the server's time taken
  // before the read: whatever changes later bears a later time.
  const std::vector<std::string>* names(std::string_view dos_directory, const std::string& key,
                                        const dos::DirectoryStamp& now, const dos::NameReader& read) override;

 private:
  // The names stored for the key, when the directory, stamped as now, cannot
  // have changed since they were read; nullptr otherwise.
  const std::vector<std::string>* find(const std::string& key, const dos::DirectoryStamp& now) const;

  // Names read from the directory stamped as read, at the file server's
  // time read_at, taken before the read began (empty when it could not be
  // had: then they are not kept). Where they are, until the next call.
  const std::vector<std::string>& store(const std::string& key, const dos::DirectoryStamp& read,
                                        std::optional<std::timespec> read_at, std::vector<std::string> names);

  struct Listing {
    dos::DirectoryStamp stamp;
    std::timespec read_at;
    std::vector<std::string> names;
  };
  std::map<std::string, Listing> listings_;
  std::vector<std::string> unkept_;
};

}  // namespace fileserver
