#include "platform/fileserver/listing_cache.h"

#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

// Some network file systems keep directory times in whole seconds: a change
// in the same second as a read can leave the time as it was. A directory
// whose time is within this many seconds of the read is therefore read again.
constexpr std::time_t settle_seconds = 2;

// Polls use a handful of patterns; a cache this full is a caller with many.
constexpr std::size_t max_listings = 32;

bool same_time(const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Judged in whole seconds, as the coarsest of those file systems keeps them.
bool settled_before(const std::timespec& modified, const std::timespec& read_at) {
  return modified.tv_sec + settle_seconds < read_at.tv_sec;
}

}  // namespace

const std::vector<std::string>* ListingCache::find(const std::string& key, const dos::DirectoryStamp& now) const {
  const auto found = listings_.find(key);
  if (found == listings_.end()) return nullptr;
  const Listing& listing = found->second;
  const bool unchanged = listing.stamp.device == now.device && listing.stamp.inode == now.inode &&
                         same_time(listing.stamp.modified, now.modified) &&
                         settled_before(now.modified, listing.read_at);
  return unchanged ? &listing.names : nullptr;
}

const std::vector<std::string>& ListingCache::store(const std::string& key, const dos::DirectoryStamp& read,
                                                    std::optional<std::timespec> read_at,
                                                    std::vector<std::string> names) {
  if (!read_at) {
    listings_.erase(key);
    unkept_ = std::move(names);
    return unkept_;
  }
  if (listings_.size() >= max_listings && listings_.find(key) == listings_.end()) listings_.clear();
  Listing& listing = listings_[key] = Listing{read, *read_at, std::move(names)};
  return listing.names;
}

const std::vector<std::string>* ListingCache::names(std::string_view dos_directory, const std::string& key,
                                                    const dos::DirectoryStamp& now, const dos::NameReader& read) {
  if (const std::vector<std::string>* kept = find(key, now)) return kept;
  const auto read_at = server_now(dos_directory);
  std::optional<std::vector<std::string>> names = read();
  if (!names) return nullptr;
  return &store(key, now, read_at, std::move(*names));
}

}  // namespace fileserver
