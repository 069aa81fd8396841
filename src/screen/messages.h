#pragma once
// Message windows: at most one on the screen; "wait" holds the caller until Ok.
// Before the screen exists (and after it is gone) the text goes to standard error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/window.h"

// 1 from build_message_window until the Ok button is selected.
extern int16_t message_open;

// The flags of the message calls.
inline constexpr int16_t wait_for_ok = 1;
inline constexpr int16_t no_wait = 0;
inline constexpr int16_t fatal_error = 1;
inline constexpr int16_t not_fatal = 0;

void show_status_message(std::string_view text, int16_t wait);
// A fatal error ends the program by emergency_exit once it has been shown.
void show_error_message(std::string_view text, int16_t wait, int16_t fatal);
// The fatal error message, waiting for Ok: nothing after it runs.
[[noreturn]] void show_fatal_message(std::string_view text);
void show_report_window(std::string_view title, std::string_view text, int16_t wait);
// Removes the current message window (on the screen or off it), destroys it, and records that none is open.
void close_message_window();

// A message window of the current colour table, not yet shown; sets message_open.
std::unique_ptr<ui::Window> build_message_window(std::string_view title, std::string_view text, int16_t wait);
// The modal loop of a waiting message: runs while message_open is 1.
void wait_for_message_ok();
// The Ok button's function: on the select code message_open = 0 and selected_test = message_acknowledged.
ui::EventCode message_ok_selected(ui::Component& button, const ui::Event& event, ui::EventCode code);

// For wait mode, which adopts the current message window as its waiting window.
// The current message window, or nullptr when none is open.
ui::Window* current_message_window();
// Makes the window the current message window and shows it.
void show_message_window(std::unique_ptr<ui::Window> window);
// Adds the standard "&Ok" button, unless the window has one already.
void add_message_ok_button(ui::Window& window);
// Takes the current message window off the screen; it stays current.
void take_message_window_off_screen();
// Shows it again, in front.
void put_message_window_on_screen();
