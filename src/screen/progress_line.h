#pragma once
// The progress line: a one-line window of its own below the status line,
// on the screen while it holds a text. It tells how far along the station
// is (a load's time gone, the seconds a wait has left); the status fields
// and message windows keep their words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shows the text, cut to the line's width; the window comes on the screen
// behind every other window, so it never takes the front or the keys.
// Before the screen exists and after it is gone only the listener hears it.
void set_progress_line(std::string_view text);
// How many characters the line shows: its 78 columns on a text screen, one
// fewer in the pixel window, where an outline takes a column.
std::size_t progress_line_width();
// Takes the line off the screen.
void clear_progress_line();

// What a load's line tells after its time and rate while it is set (the
// stations a coordinated test expects); empty: nothing.
void set_progress_note(std::string note);
const std::string& progress_note();

// Receives every text the line is given, and an empty one when it is
// cleared: where a station without a screen tells its progress. nullptr for none.
using ProgressListener = void (*)(std::string_view text);
void set_progress_listener(ProgressListener listener);

// Whole seconds as a clock shows them: "0:42", "12:05", "1:30:00".
std::string clock_time(int64_t seconds);
