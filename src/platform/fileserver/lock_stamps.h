#pragma once
// Lock files this station holds in a shared directory, stamped with the file
// server's clock every few seconds while held, so that a station starting
// meanwhile can tell a live holder from one that died. A stamp empties a
// lock anew (it stays empty) or writes a note's content again; either way the
// server sets its modification time, and a stamp that leaves the time where
// it was counts as failed.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace fileserver {

inline constexpr int32_t stamp_period_ms = 2000;
// A file stamped longer ago than this, by the server's clock, was left by a
// process that died: a holder stamps every period whatever it does.
inline constexpr int32_t lock_lifetime_s = 60;
// Files rewritten with their content: every waiting station keeps one, and
// each rewrite is six requests to the server (a poll is one), so they go
// only four times a lifetime.
inline constexpr int32_t rewrite_period_ms = 15000;

// Starts stamping the file, with a first stamp now.
void hold_stamped(std::string_view dos_path);
void release_stamped(std::string_view dos_path);
// Starts stamping a file that holds this content by writing the content
// again: for a note whose text readers need, not an empty lock. Written: the
// write just made it; otherwise it failed, and the stamp counts as failed.
void hold_rewritten(std::string_view dos_path, std::string content, bool written);
// True when the file's last stamp failed: it is gone, another process's file
// has its name now, or its directory cannot be reached.
bool stamp_failed(std::string_view dos_path);

// Stamps each held file whose period has passed since its last stamp;
// otherwise costs one clock reading. Called wherever the program's time
// passes, by the loads after every block they move.
void stamp_held_files();

// A wait of ms milliseconds (negative: no limit), cut short at the next stamp due.
int32_t until_next_stamp(int32_t ms);

// A file stamped less than a lifetime from now by the server's clock: its
// holder is alive. Locks and presence files go by the same rule.
bool fresh_by_server(const std::timespec& stamp, const std::timespec& now);

}  // namespace fileserver
