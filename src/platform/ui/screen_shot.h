#pragma once
// Saving the screen on request from outside: SIGUSR1 asks, the event loop
// saves. The setting TESSARON_SCREENSHOT names the PNG; the cell text goes
// beside it, with ".txt" added, so that the screen of either display reads
// the same way.

#include <string>

namespace ui {

class Display;

// Listens for SIGUSR1 when the setting is given; without it the signal
// keeps its default course. Saved from the waits: input, sleeps.
void install_screen_shot_signal();
// The display saved; nullptr before the screen is built and after.
void set_screen_shot_display(const Display* display);
// Whether a save was asked for and not yet done; safe to test anywhere.
bool screen_shot_requested();
// Saves the display when asked for; the request is used up either way.
void save_screen_shot_if_requested();
// The picture first, then the text, each whole or not there; false when either failed.
bool save_screen_shot(const Display& display, const std::string& png_path);

}  // namespace ui
