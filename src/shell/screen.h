#pragma once
// The screen machinery: display, event manager, window manager, and the main loop.

// Start-up steps 11-20: display, devices, window manager, main window and
// status line, the start-up event at the head of the queue.
void build_screen();

// The main loop; returns when the window manager answers exit or no window.
void run_main_loop();

// Destroys the window manager, the event manager and the display, in that
// order, each only if it exists; the terminal is left as it was.
void destroy_screen();
