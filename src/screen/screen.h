#pragma once
// The screen machinery every subsystem draws on: display, event manager,
// window manager, and the main window they bring forward.

#include <memory>

#include "platform/ui/display.h"
#include "platform/ui/event_manager.h"
#include "platform/ui/window_manager.h"

// Created once, in this order, by build_screen; empty before and after.
extern std::unique_ptr<ui::Display> display;
extern std::unique_ptr<ui::EventManager> event_manager;
extern std::unique_ptr<ui::WindowManager> window_manager;

// Set once by build_main_window; owned by the window manager, so empty
// before the screen is built and after it is destroyed.
extern ui::Handle<ui::Window> main_window;

// Destroys the window manager, the event manager and the display, in that
// order, each only if it exists; the terminal is left as it was.
void destroy_screen();
