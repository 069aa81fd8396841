#include "platform/fileserver/file_server.h"

#include "platform/dos/ending_signals.h"
#include "platform/dos/heartbeat.h"
#include "platform/dos/listing_memory.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/listing_cache.h"
#include "platform/fileserver/lock_stamps.h"

namespace dos {

namespace {

ListingCache listing_cache;

}  // namespace

void attach_file_server() {
  add_beat({stamp_held_files, until_next_stamp});
  set_listing_memory(&listing_cache);
  set_release_action(release_held_files);
}

}  // namespace dos
