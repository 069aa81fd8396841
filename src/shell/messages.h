#pragma once
// Message windows: at most one on the screen; "wait" holds the caller until Ok.

#include <cstdint>
#include <string_view>

void show_status_message(std::string_view text, int16_t wait);
void show_error_message(std::string_view text, int16_t wait, int16_t fatal);
void show_report_window(std::string_view title, std::string_view text, int16_t wait);
void close_message_window();
