/*
 * Hands the DOS layer callbacks and one cache object, through which its beats, searches and ending
 * by signal reach this layer.
 */
#include "platform/fileserver/file_server.h"

#include "platform/dos/ending_signals.h"
#include "platform/dos/heartbeat.h"
#include "platform/dos/listing_memory.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/listing_cache.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/fileserver/server_clock.h"

namespace fileserver {

namespace {

// Searches use it through a bare pointer, so it must outlive them; hence static storage.
ListingCache listing_cache;

}  // namespace

void attach_file_server() {
  dos::add_beat({stamp_held_files, until_next_stamp});
  dos::add_beat({refresh_server_clock, until_clock_refresh});
  dos::set_listing_memory(&listing_cache);
  dos::set_release_action(release_held_files);
}

}  // namespace fileserver
