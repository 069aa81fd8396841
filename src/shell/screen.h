#pragma once
// The screen machinery: display, event manager, window manager, and the main loop.

#include <memory>

#include "platform/ui/display.h"
#include "platform/ui/event_manager.h"
#include "platform/ui/window_manager.h"

// Created once, in this order, by build_screen; empty before and after.
extern std::unique_ptr<ui::Display> display;
extern std::unique_ptr<ui::EventManager> event_manager;
extern std::unique_ptr<ui::WindowManager> window_manager;

// Start-up steps 11-20: display, devices, window manager, main window and
// status line, the start-up event at the head of the queue. Without a
// display that can install itself the program ends with a message on
// standard error and exit code 255.
void build_screen();
// The same on a display the caller made (tests use the memory display).
void build_screen(std::unique_ptr<ui::Display> chosen);

// The main loop; returns when the window manager answers exit or no window.
void run_main_loop();

// Destroys the window manager, the event manager and the display, in that
// order, each only if it exists; the terminal is left as it was.
void destroy_screen();
