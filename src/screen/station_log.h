#pragma once
// A station without a screen tells on standard error what its screen shows:
// each message window, each change of its status fields, as one line with
// the time and the station ID in front, so that a service's journal holds
// what the station did.

#include <string_view>

// From now on the screen's messages and fields are told as lines.
void start_station_log();
bool station_log_on();
// No log, and nothing told yet: as a station starts.
void stop_station_log();

// Writes "2025-03-04 10:15:02.317 001 " and the text as one line: its line
// ends and the blanks around them become " | ", empty lines go, and control
// characters (from a file name, say) show as "?". Does nothing while the log
// is off.
void write_station_log(std::string_view text);

// Tells "Ends on SIGTERM" (or the signal that came) as a line; called by
// the signal that ends the program, which it is installed for while the
// log is on, so async-signal-safe.
void tell_ending_signal(int signal_number) noexcept;

// Tells a status field's text as `name "text"` when the log is on and it
// differs from what the log last told of that field.
void tell_field(std::string_view name, std::string_view text);

// Tells the progress line's text as `progress "text"`, at most once every
// 10 s: the line moves each second, which a journal need not hold. An empty
// text (the line cleared) is not told.
void tell_progress(std::string_view text);
