#pragma once
// Files this process created and gives back when it ends: by a fatal error,
// by a signal or at its orderly end. The host paths sit in fixed buffers so
// that a signal handler can remove them.

#include <sys/stat.h>

#include <string_view>

#include "platform/dos/status.h"

namespace fileserver {

// Holds a file this process has just created.
void hold_file(std::string_view dos_path);
// Holds a file this process has just created and goes on writing (a test
// file): each write moves its change time, so it is known by its device and
// inode alone.
void hold_written_file(std::string_view dos_path);
// This process no longer holds the file (it deleted it, or means to).
void let_go_file(std::string_view dos_path);
// Removes a held file and lets it go, but only where it is still the file
// this process holds: one another process put under the name since stays
// (not_ours); not_found when none was held by the name, or it is gone.
dos::Status remove_held_file(std::string_view dos_path);
// This process changed a held file itself (a lock stamp moves its change
// time): from the state before to the state after (as a look by name finds
// it, which is how the release looks), it stays the file held.
void held_file_changed(const struct stat& before, const struct stat& after);
// Removes every file still held, but only where it is still the file this
// process created: one another process made since under the same name stays.
// Async-signal-safe.
void release_held_files() noexcept;

}  // namespace fileserver
