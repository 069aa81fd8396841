/*
 * Keeps one line of text in a small window and passes each text to a listener, with or without a
 * screen. The first set_progress_line builds the window, later calls replace the field's text, and
 * clear_progress_line destroys it.
 */
#include "screen/progress_line.h"

#include <utility>

#include "platform/dos/format.h"
#include "screen/colour_tables.h"
#include "screen/line_window.h"
#include "screen/screen.h"

namespace {

// Across the status line's width, a row below it.
constexpr int line_column = 1;
constexpr int line_row = 21;
constexpr int line_width = 78;

ui::Handle<ui::Window> line_window;
ui::Handle<ui::StringField> line_field;
ProgressListener listener = nullptr;
// Whether the line holds a text, screen or none.
bool holding = false;
std::string note;

}  // namespace

void set_progress_line(std::string_view text) {
  holding = true;
  if (listener != nullptr) listener(text);
  if (!window_manager) return;
  // clear_progress_line does not reset the handles; they go empty with the destroyed window, and
  // that tells the next call to build a new one.
  if (line_field) {
    line_field->set_text(text);
    window_manager->refresh();
    return;
  }
  ui::use_colour_table(normal_colours);
  LineWindow line = build_line_window(line_column, line_row, line_width, line_width, text);
  line_field = line.field;
  line_window = window_manager->add_behind(std::move(line.window));
}

std::size_t progress_line_width() {
  return display && !display->text_mode() ? std::size_t{line_width - 1} : std::size_t{line_width};
}

void clear_progress_line() {
  // The exchange makes a repeated clear do nothing, so the listener is not sent a second empty
  // text.
  if (!std::exchange(holding, false)) return;
  if (listener != nullptr) listener({});
  if (window_manager && line_window) window_manager->destroy(*line_window);
}

void set_progress_listener(ProgressListener new_listener) { listener = new_listener; }

void set_progress_note(std::string new_note) { note = std::move(new_note); }

const std::string& progress_note() { return note; }

std::string clock_time(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const auto minutes = static_cast<long long>(seconds / 60);
  const auto rest = static_cast<long long>(seconds % 60);
  // 3,725 s is 62 minutes and 5 s, shown as 1:02:05.
  if (minutes < 60) return dos::format("%lld:%02lld", minutes, rest);
  return dos::format("%lld:%02lld:%02lld", minutes / 60, minutes % 60, rest);
}
