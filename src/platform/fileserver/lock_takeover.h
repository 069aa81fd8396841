#pragma once
// Taking over a lock file whose holder stopped stamping it, safely while
// other stations try the same: one station at a time breaks a lock, under a
// second lock file made exclusively beside it, and removes the lock only
// when it is still the file judged, with the stamp it was judged by. A lock
// stamped again or made anew meanwhile stays, and counts as held.

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string_view>

namespace fileserver {

// A lock file as one look at it found it.
struct LockLook {
  bool absent = false;  // no file has the name
  bool plain = false;   // a regular file, not a link or anything else
  dev_t device = 0;
  ino_t inode = 0;
  std::timespec stamp{};
};

// Looks at the lock by opening it (the open asks the server), without
// following a link or waiting for a FIFO.
LockLook look_at_lock(std::string_view dos_path);

// True when the file judged is gone from the name, removed by this call: the
// caller may then create the lock anew, exclusively, as any station may. False
// when another station is breaking the lock, or the name holds another file or
// a newer stamp now, or still_judged (asked while no other station breaks the
// lock) says its holder is no longer judged dead.
bool take_over_lock(std::string_view dos_path, const LockLook& judged,
                    const std::function<bool()>& still_judged = {});

// The lock a station holds while it breaks the lock of the same name after
// the prefix, for a few milliseconds: one left by a station that ended then
// is removed once it is stale.
inline constexpr const char* breaking_lock_prefix = ".tessaron-breaking.";

}  // namespace fileserver
