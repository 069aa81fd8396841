/*
 * Writes each message's text as one line to standard error, ignoring titles and wait flags, so no
 * call here holds its caller and closing has nothing to undo.
 */
#include "shell/messages.h"

#include <cstdio>

#include "shell/exit_paths.h"

// Stand-in until the window toolkit lands: messages go to standard error.
void show_status_message(std::string_view text, int16_t) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}
void show_error_message(std::string_view text, int16_t, int16_t fatal) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  // Only the value 1 is fatal; with any other value the call returns.
  if (fatal == 1) emergency_exit();
}
void show_report_window(std::string_view, std::string_view text, int16_t) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}
void close_message_window() {}
