#pragma once
// The instant at which every station starts a test's load, on the file
// server's clock. The coordinator sets it before it posts the selection (or
// the I/O test's go), far enough ahead that every polling station sees the
// selection first, in a hidden file of its own in the common path; a
// waiting station that sees the selection reads it there. The selection
// files stay empty, so a station that knows nothing of it starts at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Beyond a poll and the server's delay, what the coordinator adds; an
// instant further ahead than this and 5 s is not waited for, so that a
// planted file cannot hold the stations.
inline constexpr int32_t start_margin_ms = 1000;
inline constexpr int32_t longest_start_wait_ms = start_margin_ms + 5000;

// The directory whose server's clock the stations estimate: the common path.
std::string common_clock_directory();

// The coordinator's start file: start_file_prefix and its station ID.
std::string start_file_name(std::string_view station_id);

// Sets the start instant of the selection about to be posted (its file
// name), and returns it; empty when this station knows nothing yet of the
// server's clock or the file could not be written: the stations then start
// when they see the selection. The file stays until withdrawn, or until this
// process ends.
std::optional<int64_t> post_start_instant(std::string_view selection);
void withdraw_start_instant();

// The instant posted for the selection seen: the earliest that a start file
// naming it holds, of those written (by the server's times) no later than the
// selection and no more than a coordinator's lead (as this station reckons
// it, a second more, and a second for a server's whole-second times) before it, whose instant comes after the file was
// written and no further past the selection than that lead; empty when there
// is none, and the station starts at once.
std::optional<int64_t> read_start_instant(std::string_view selection);
