#pragma once
// Building the screen on a display and running its main loop.

#include <memory>

#include "platform/gfx/pixel_kit.h"
#include "platform/ui/display.h"

// The pixel kit of start-up step 6: the pixel window when one can be had
// (it then becomes the graphics display), else a kit with no adapter.
std::unique_ptr<gfx::PixelKit> open_pixel_kit();

// The first display that installs itself, in the order they are tried;
// none when no display can be had (no terminal, no window system).
std::unique_ptr<ui::Display> open_display();

// Start-up steps 11-20 on a display already open (tests use the memory
// display): devices, window manager, main window and status line, the
// start-up event at the head of the queue.
void build_screen(std::unique_ptr<ui::Display> chosen);

// The main loop; returns when the window manager answers exit or no window.
void run_main_loop();
