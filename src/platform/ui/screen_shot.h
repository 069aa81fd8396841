#pragma once
// Saving the screen on request from outside: SIGUSR1 asks, the event loop
// saves. The setting TESSARON_SCREENSHOT names the PNG; the cell text goes
// beside it, with ".txt" added, so that the screen of either display reads
// the same way.

#include <functional>
#include <string>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/palette.h"

namespace ui {

class Display;

// What a screen shot holds: the picture with its 8-bit palette, and the cell text.
struct ScreenContent {
  gfx::IndexedImage picture;
  gfx::Palette palette;
  std::string text;
};
ScreenContent content_of(const Display& display);

// Listens for SIGUSR1 when the setting is given; without it the signal
// keeps its default course. Saved from the waits: input, sleeps.
void install_screen_shot_signal();
// What is saved: the display once the screen is built, the pixel window
// while the splash picture shows; none before and after.
void set_screen_shot_source(std::function<ScreenContent()> source);
// Whether a save was asked for and not yet done; safe to test anywhere.
bool screen_shot_requested();
// Saves the source when asked for; the request is used up either way.
void save_screen_shot_if_requested();
// The picture first, then the text, each whole or not there; false when either failed.
bool save_screen_shot(const ScreenContent& content, const std::string& png_path);

}  // namespace ui
