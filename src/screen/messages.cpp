/*
 * Shows status, error and report texts in a window, or sends them to standard error when no window
 * manager exists. Each kind runs the same steps: close the previous window, build and show the new
 * one, tell the log, then wait for Ok if asked. The current handle names the open window, whose
 * owner is the window manager or, while it is hidden, off_screen. Waiting ends through
 * message_open, which the Ok button's function sets to 0.
 */
#include "screen/messages.h"

#include <cstdio>
#include <string>

#include "platform/ui/button.h"
#include "screen/colour_tables.h"
#include "screen/exit_paths.h"
#include "screen/message_window.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "screen/wait_flags.h"
#include "station/test_codes.h"

int16_t message_open = 0;

namespace {

ui::Handle<ui::Window> current;
std::unique_ptr<ui::Window> off_screen;  // the current one while wait mode keeps it hidden

void to_standard_error(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// A station without a screen answers a waiting message itself: nobody else will.
void tell_message(std::string_view title, std::string_view text, int16_t wait) {
  if (!station_log_on()) return;
  // The title leads the text's first line, which many texts start with a line end.
  const std::size_t first = text.find_first_not_of("\r\n ");
  std::string line(title);
  line += ": ";
  if (first != std::string_view::npos) line += text.substr(first);
  if (wait == wait_for_ok) line += "\n(answered Ok)";
  write_station_log(line);
}

void wait_and_close(int16_t wait) {
  if (wait != wait_for_ok) return;
  wait_for_message_ok();
  close_message_window();
}

void acknowledge_message() {
  message_open = 0;
  selected_test = message_acknowledged;
}

// The menus get the keyboard again; a message left on the screen stays visible below them.
void bring_main_window_forward() {
  if (main_window) window_manager->add(*main_window);
}

// In the error colours, which stay selected; false without a screen, where
// the text went to standard error.
bool show_error_window(std::string_view title, std::string_view text, int16_t wait) {
  if (!window_manager) {
    to_standard_error(text);
    return false;
  }
  close_message_window();
  // The table must be chosen before the window is built, since building takes the colours current
  // at that moment.
  ui::use_colour_table(error_colours);
  show_message_window(build_message_window(title, text, wait));
  tell_message(title, text, wait);
  wait_and_close(wait);
  return true;
}

[[noreturn]] void end_with_error(std::string_view text, int16_t wait) {
  show_error_window("Fatal Error Message", text, wait);
  const std::size_t first = text.find_first_not_of("\r\n ");
  // substr throws when its start lies beyond the end, so a blank text, where first is npos, is
  // replaced by an empty one.
  emergency_exit("fatal error: " + std::string(first == std::string_view::npos ? "" : text.substr(first)));
}

}  // namespace

ui::Window* current_message_window() { return current.get(); }

// Only the handle is replaced and no earlier window is destroyed, which is why the message
// functions here call close_message_window first. window_manager must exist.
void show_message_window(std::unique_ptr<ui::Window> window) { current = window_manager->add(std::move(window)); }

void close_message_window() {
  if (!current) return;
  // A hidden window belongs to off_screen, so it is freed directly; one on the screen belongs to
  // the window manager, which has to destroy it.
  if (off_screen)
    off_screen.reset();
  else if (window_manager)
    window_manager->destroy(*current);
  current.reset();
}

void take_message_window_off_screen() {
  // remove() hands the ownership to off_screen while the handle goes on naming the window. A
  // second call finds off_screen filled and does nothing.
  if (current && !off_screen) off_screen = window_manager->remove(*current);
}

void put_message_window_on_screen() {
  if (off_screen) window_manager->add(std::move(off_screen));
}

void add_message_ok_button(ui::Window& window) {
  if (window.button_with_role(ui::PushButton::Role::ok) != nullptr) return;
  auto& ok = window.add(std::make_unique<ui::PushButton>(27, 7, 10, "&Ok", ui::PushButton::Role::ok));
  ok.function = message_ok_selected;
}

ui::EventCode message_ok_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) acknowledge_message();
  return code;
}

std::unique_ptr<ui::Window> build_message_window(std::string_view title, std::string_view text, int16_t wait) {
  auto window = std::make_unique<MessageWindow>(title, text, wait);
  message_open = 1;
  return window;
}

// An exit request met here is used up: the loop ignores what dispatch returns.
void wait_for_message_ok() {
  // Takes the same step as the Ok button, so message_open and selected_test end as they would
  // after a real Ok, without waiting for an event.
  if (station_log_on()) return acknowledge_message();
  ui::Event event;
  while (message_open == 1) {
    event_manager->get(event, ui::Wait::yes);
    window_manager->dispatch(event);
  }
}

void show_status_message(std::string_view text, int16_t wait) {
  if (!window_manager) return to_standard_error(text);
  close_message_window();
  show_message_window(build_message_window("Status Message", text, wait));
  tell_message("Status Message", text, wait);
  wait_and_close(wait);
}

void show_error_message(std::string_view text, int16_t wait, int16_t fatal) {
  // end_with_error does not return, so the lines below serve non-fatal errors alone.
  if (fatal == fatal_error) end_with_error(text, wait);
  if (!show_error_window("Error Message", text, wait)) return;
  ui::use_colour_table(normal_colours);
  bring_main_window_forward();
}

void show_fatal_message(std::string_view text) { end_with_error(text, wait_for_ok); }

void show_report_window(std::string_view title, std::string_view text, int16_t wait) {
  if (!window_manager) return to_standard_error(text);
  close_message_window();
  ui::use_colour_table(report_colours);
  show_message_window(build_message_window(title, text, wait));
  // Normal colours are back before the wait here, whereas show_error_message restores them only
  // after it.
  ui::use_colour_table(normal_colours);
  tell_message(title, text, wait);
  wait_and_close(wait);
  bring_main_window_forward();
}
