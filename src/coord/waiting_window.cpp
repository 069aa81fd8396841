#include <string>
#include <string_view>

#include "coord/blanker.h"
#include "coord/late_start.h"
#include "coord/presence.h"
#include "coord/wait_mode.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "screen/status_fields.h"
#include "screen/wait_flags.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/timing.h"

namespace {

constexpr const char* running_test_note =
    "Waiting for test identification from Coordinator station\n\n"
    "A test started before this station is running.\n"
    "This station takes part from the next test on.";

// Serves the windows between two polls, sleeping until input or the period's
// end. A key acts as a selection of the button that has the focus.
void serve_user_interface() {
  const dos::ClockReading start = dos::read_clock();
  ui::Event event;
  for (int32_t left = poll_period_ms; left > 0; left = poll_period_ms - elapsed_ms(start, dos::read_clock())) {
    if (!event_manager->get_within(event, left)) continue;
    if (event.type == ui::event_key) event.type = ui::event_select;
    window_manager->dispatch(event);
  }
}

// Its Ok ends wait mode: a station without a screen tells it and never answers it.
void show_new_waiting_window(std::string_view text) {
  show_message_window(build_message_window("Waiting", text, wait_for_ok));
  write_station_log("Waiting: " + std::string(text));
}

void show_waiting_window() {
  if (ui::Window* open = current_message_window()) {
    add_message_ok_button(*open);
    window_manager->add(*open);
  } else if (running_selections.empty()) {
    show_new_waiting_window("Waiting for test identification from Coordinator station");
  } else {
    show_new_waiting_window(running_test_note);
  }
}

// A common path that cannot be searched is told once, in a message that
// becomes the waiting window (its Ok still ends wait mode); a path that is
// back gets a fresh waiting window.
void show_common_path_state(const std::string& problem) {
  if (blanked) {
    hide_blanker();
    blanked = false;
  }
  if (problem.empty()) {
    close_message_window();
  } else {
    show_error_message(problem, no_wait, not_fatal);
  }
  show_waiting_window();
}

}  // namespace

int16_t wait_for_test_selection() {
  selected_test = 0;
  wake_request = 0;
  blanked = false;
  dos::ClockReading blank_start = dos::read_clock();
  set_test_field("No Test Selected");
  set_state_field("Waiting...");
  // The last test's time goes with it.
  clear_progress_line();
  show_waiting_window();

  const int32_t blank_interval = minutes_ms(test_parameters.blank_interval_min);
  std::string path_problem;
  bool passing_running_test = !running_selections.empty();
  while (selected_test == 0) {
    // One search says both whether the common path is there and which test is selected.
    const SelectionPoll poll = poll_next_test_selection();
    const std::string problem = common_path_problem(poll.path);
    if (problem != path_problem) {
      path_problem = problem;
      show_common_path_state(problem);
      blank_start = dos::read_clock();
    }
    if (problem.empty()) {
      keep_presence();
      selected_test = poll.code;
    }
    if (passing_running_test && running_selections.empty()) {
      passing_running_test = false;
      close_message_window();
      show_waiting_window();
      if (blanked) take_message_window_off_screen();
    }
    if (selected_test != 0) {
      if (blanked) hide_blanker();
      break;
    }
    const dos::ClockReading now = dos::read_clock();
    if (blanked) {
      move_blanker();
    } else if (elapsed_ms(blank_start, now) >= blank_interval) {
      take_message_window_off_screen();
      blanked = true;
      show_blanker();
    }
    serve_user_interface();
    if (wake_request == 1) {
      hide_blanker();
      put_message_window_on_screen();
      blanked = false;
      blank_start = dos::read_clock();
      wake_request = 0;
    }
  }
  blanked = false;
  close_message_window();
  return selected_test;
}
