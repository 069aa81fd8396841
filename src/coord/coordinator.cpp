#include "coord/coordinator.h"

#include "coord/live_test.h"
#include "coord/semaphores.h"
#include "coord/test_run_state.h"
#include "coord/timing.h"
#include "coord/wait_mode.h"
#include "loads/cpu_test.h"
#include "loads/nic_test.h"
#include "params/parameter_file.h"
#include "platform/dos/assertion.h"
#include "platform/dos/keyboard.h"
#include "results/raw_data.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/status_fields.h"

namespace {

// A waiting station polls about every 300 ms, and a file server may show a new
// file a second late: a selection withdrawn sooner would pass some stations by.
constexpr int32_t selection_hold_ms = 2000;

void withdraw_selection(const char* name, dos::ClockReading posted) {
  const int32_t held = elapsed_ms(posted, dos::read_clock());
  if (held < selection_hold_ms) wait_ms(selection_hold_ms - held);
  sem_delete(name);
}

// The coordinator's own part of a NIC or CPU test: 0 when its load ran its full length.
int16_t run_own_part(int16_t code, bool not_selected, int32_t length, dos::ClockReading posted) {
  DOS_ASSERT(code == test_nic || code == test_cpu);
  const bool nic = code == test_nic;
  test_type_name = nic ? "NIC Throughput" : "CPU Bandwidth   ";
  int16_t result = 0;
  if (not_selected) {
    set_test_field(nic ? "NIC Throughput Test" : "CPU Bandwidth Test");
    sit_out_test(length);
  } else if (nic) {
    result = run_nic_test(length);
  } else {
    run_cpu_test(length);
  }
  withdraw_selection(selection_file(code), posted);
  return result;
}

}  // namespace

void coordinator_menu_action(CoordinatorCommand command) {
  if (sem_create("fileopt.sem") == 0) {
    show_error_message("\nUnable to execute this test while another station\nis accessing parameter file\n", 1, 0);
    return;
  }
  if (read_parameter_file() == -1) {
    // This station is about to end: it does not leave its lock behind.
    sem_delete("fileopt.sem");
    show_error_message("\nWarning: Problems with Parameter file\nCheck your Common Path", 1, 1);
  }
  if (sem_create("evalopt.sem") == 0) {
    show_error_message("\nEVAL option used at other work station\n", 1, 0);
    sem_delete("fileopt.sem");
    return;
  }
  stamp_test_locks();
  run_coordinator_command(command);
  dos::bell();
  dos::bell();
  stop_stamping_test_locks();
  sem_delete("evalopt.sem");
  sem_delete("fileopt.sem");
}

void run_coordinator_command(CoordinatorCommand command) {
  set_test_field(" ");
  set_state_field(" ");
  close_message_window();
  batch_running = 0;
  if (command == test_stop) {
    stop_loads();
    return;
  }
  run_coordinated_test(command);
}

void stop_loads() {
  if (post_test_selection(test_stop) == 0) show_error_message("\nProblem terminating test stations", 1, 0);
  set_test_field("No Test Selected");
  set_state_field("Idle");
  clear_on_exit = 1;
}

void run_coordinated_test(int16_t code) {
  close_message_window();
  const int32_t length = test_length_ms();
  const bool not_selected = group_not_selected() == 1;
  if (batch_running != 1 && ask_test_comment("Test Comment") != 1) return;
  if (post_test_selection(code) == 0) show_error_message("\nProblem starting test stations", 1, 0);
  const dos::ClockReading posted = dos::read_clock();

  const int16_t result = run_own_part(code, not_selected, length, posted);
  if (result == 0) {
    write_raw_data_header();
    set_state_field("Polling");
    if (collect_capture_files() == 0) {
      dos::bell();
      show_error_message("\nWarning: Not all Test Station statistics gathered\n", 1, 0);
    }
    set_state_field("Done");
  } else {
    batch_running = 0;
  }
}
