#include "coord/wait_mode.h"

#include "coord/presence.h"
#include "loads/capture.h"
#include "loads/io_load.h"
#include "loads/load_by_code.h"
#include "platform/dos/assertion.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "screen/exit_paths.h"
#include "screen/load_progress.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "screen/wait_flags.h"
#include "station/common_files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/test_codes.h"
#include "station/timing.h"

namespace {

// The load a selected station runs, and the file whose deletion ends the test.
void sit_out_selection(int16_t code, int32_t length) {
  switch (code) {
    case test_nic:
    case test_cpu:
      sit_out_test(length);
      wait_until_gone(selection_file(code));
      break;
    case test_io:
      if (wait_io_decision() == 1) {
        sit_out_test(length);
        wait_until_gone(io_go_name);
      }
      break;
    default:
      break;
  }
}

void run_selection(int16_t code, int32_t length, int16_t& last_result) {
  if (code == test_stop) emergency_exit("Stop Loads (notest.sem in the common path)");
  DOS_ASSERT(code == test_nic || code == test_io || code == test_cpu);
  if (code == test_io) {
    make_io_test_file();
    if (wait_io_decision() != 1) {
      // No go: the test file would only hold space on the server until the next test.
      remove_io_test_file();
      return;
    }
  }
  // Every station starts at the instant the coordinator set, where it set one.
  const char* const go = code == test_io ? io_go_name : selection_file(code);
  const int16_t result = run_load(code, length, read_start_instant(go));
  // Only a record not written keeps "Done" from showing; the CPU load's result is otherwise unused.
  if (code != test_cpu || result == load_not_captured) last_result = result;
  wait_until_gone(go);
}

}  // namespace

int32_t test_length_ms() { return minutes_ms(test_parameters.test_length_min); }

void reread_parameters_or_warn() {
  if (read_parameter_file() == -1) show_error_message("\nWarning: Problems with Parameter file\n", wait_for_ok, not_fatal);
}

void run_wait_mode() {
  set_mode_field("Test Station");
  reread_parameters_or_warn();
  announce_presence();
  int16_t last_result = 0;
  while (true) {
    selected_test = wait_for_test_selection();
    if (selected_test == message_acknowledged) break;
    // A warning's Ok below sets selected_test to message_acknowledged: the cycle keeps the code it polled.
    const int16_t code = selected_test;
    set_test_field(" ");
    set_state_field(" ");
    reread_parameters_or_warn();
    const int32_t length = test_length_ms();
    set_state_field(" ");
    if (group_not_selected() == 1) {
      set_state_field("Group Not Selected");
      sit_out_selection(code, length);
    } else {
      run_selection(code, length, last_result);
    }
    if (last_result == 0) set_state_field("Done");
  }
  withdraw_presence();
  set_mode_field("Interactive");
  set_test_field("No Test Selected");
  set_state_field("Idle");
  close_message_window();
  event_manager->put(ui::Event::of(ui::event_wait_ended), ui::Where::head);
}

void sit_out_test(int32_t length) {
  set_state_field("Waiting");
  show_status_message("Batch group not selected.\n\rWaiting for end of test.", no_wait);
  const dos::ClockReading start = dos::read_clock();
  // The stations that run the load show their time: this one shows the same.
  LoadProgress progress(length, start);
  bool stop = false;
  while (!stop) {
    const dos::ClockReading now = dos::read_clock();
    progress.checked(now);
    if (elapsed_ms(start, now) >= length) {
      progress.ran_its_length();
      stop = true;
    }
    if (dos::key_waiting() && dos::read_key() == dos::key_esc) stop = true;
    wait_ms(poll_period_ms);
  }
  set_state_field("Done");
  close_message_window();
}
