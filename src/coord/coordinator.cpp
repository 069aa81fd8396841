#include "coord/coordinator.h"

#include <optional>
#include <string>
#include <vector>

#include "coord/batch_run.h"
#include "coord/io_file_barrier.h"
#include "coord/roster.h"
#include "coord/run_summary.h"
#include "coord/wait_mode.h"
#include "loads/capture.h"
#include "loads/io_load.h"
#include "loads/load_by_code.h"
#include "platform/dos/assertion.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/keyboard.h"
#include "results/earlier_captures.h"
#include "results/raw_data.h"
#include "results/run_collection.h"
#include "results/series_collection.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/locks.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/result_file_names.h"
#include "station/run_description.h"
#include "station/run_overlap.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/timing.h"

namespace {

// A waiting station polls about every 300 ms, and a file server may show a new
// file a second late: a selection withdrawn sooner would pass some stations by.
constexpr int32_t selection_hold_ms = 2000;

void withdraw_selection(const char* name, dos::ClockReading posted) {
  const int32_t held = elapsed_ms(posted, dos::read_clock());
  if (held < selection_hold_ms) wait_ms(selection_hold_ms - held);
  sem_delete(name);
  withdraw_start_instant();
}

// The coordinator's own part of a NIC or CPU test: 0 when its load ran its
// full length, load_not_captured when it did but its record was not written.
int16_t run_own_part(int16_t code, bool not_selected, int32_t length, dos::ClockReading posted,
                     std::optional<int64_t> instant) {
  DOS_ASSERT(code == test_nic || code == test_cpu);
  const bool nic = code == test_nic;
  test_type_name = nic ? "NIC Throughput" : "CPU Bandwidth   ";
  int16_t result = 0;
  if (not_selected) {
    set_test_field(nic ? "NIC Throughput Test" : "CPU Bandwidth Test");
    sit_out_test(length);
  } else {
    result = run_load(code, length, instant);
  }
  withdraw_selection(selection_file(code), posted);
  return result;
}

constexpr const char* io_init_failed = "\nI/O Throughput test initialization failed\n";

// What an I/O test leaves in the common path once it is over.
void clean_up_io_files() {
  delete_common_files(station_stage_pattern);
  sem_delete(io_go_name);
  sem_delete(io_no_go_name);
  delete_common_files(io_test_file_pattern);
}

// This station's own files of an I/O test that will not run.
void drop_own_io_files() {
  for (const int16_t kind : {station_begun, station_built, station_failed}) sem_delete(station_sem_name(kind));
  remove_io_test_file();
}

// The coordinator's own part of an I/O test with its two-phase start; empty
// when the test ended before its load, with nothing to collect. The go's
// start instant goes to instant.
std::optional<int16_t> run_own_io_part(bool not_selected, int32_t length, const std::optional<Roster>& roster,
                                       std::optional<int64_t>& instant) {
  test_type_name = "I/O Throughput";
  if (not_selected) {
    show_status_message("Batch group not selected.\n\rWaiting for I/O init to complete", no_wait);
    set_test_field("I/O Throughput Test");
    set_state_field("Not Selected");
  } else {
    make_io_test_file();
  }
  const std::optional<std::size_t> expected =
      roster ? std::optional<std::size_t>(roster->expected.size()) : std::nullopt;
  if (await_io_test_files(expected) == -1) {
    // The stations hear the no-go at once, not after this operator's Ok.
    sem_delete(selection_file(test_io));
    const bool no_go_posted = sem_create(io_no_go_name) == 1;
    drop_own_io_files();
    // No station can hear a no-go in a common path that is gone: the operator hears why.
    const std::string problem = common_path_problem();
    show_error_message(problem.empty() ? io_init_failed : problem, wait_for_ok, not_fatal);
    if (problem.empty() && !no_go_posted) show_error_message("\nFailure in test abort!!!\n", wait_for_ok, not_fatal);
    set_state_field("Aborted");
    return std::nullopt;
  }
  sem_delete(selection_file(test_io));
  dos::bell();
  instant = post_start_instant(io_go_name);
  if (sem_create(io_go_name) == 0) {
    withdraw_start_instant();
    show_error_message("\nFailure in test continuation!!!\n", wait_for_ok, not_fatal);
    // Stations waiting for the decision go back to polling instead of waiting for an operator.
    sem_create(io_no_go_name);
    drop_own_io_files();
    return std::nullopt;
  }
  const dos::ClockReading posted = dos::read_clock();
  int16_t result = 0;
  if (not_selected)
    sit_out_test(length);
  else
    result = run_load(test_io, length, instant);
  withdraw_selection(io_go_name, posted);
  return result;
}

// The roster's count on the progress line of one test, gone when it ends.
class RosterNote {
 public:
  explicit RosterNote(const std::optional<Roster>& roster) {
    if (roster) set_progress_note(roster_line(roster->expected.size()));
  }
  ~RosterNote() { set_progress_note({}); }
  RosterNote(const RosterNote&) = delete;
  RosterNote& operator=(const RosterNote&) = delete;
};

// The progress line tells of one test only; once its records are
// collected, how the stations ran together stays on it.
class ProgressOfTest {
 public:
  ProgressOfTest() { set_run_summary({}); }
  ~ProgressOfTest() {
    if (run_summary().empty()) clear_progress_line();
    else set_progress_line(run_summary());
  }
  ProgressOfTest(const ProgressOfTest&) = delete;
  ProgressOfTest& operator=(const ProgressOfTest&) = delete;
};

// Stations that were waiting for this test and delivered no record, and IDs
// whose records two stations wrote over each other: each waits for Ok.
void warn_of_roster(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    dos::bell();
    show_error_message(warning, wait_for_ok, not_fatal);
  }
}

// How the stations ran together, on the coordinator's line; a runs file or
// series file that could not be written is told.
void show_run_summary(const RunCollection& runs, const SeriesCollection& series, int32_t length) {
  set_run_summary(run_summary_line(runs.runs, runs.without, length, progress_line_width()));
  std::string failed;
  if (runs.write_failed) failed = runs_file_name(test_parameters.raw_data_file);
  if (series.write_failed) failed += (failed.empty() ? "" : " and ") + series_file_of(test_parameters.raw_data_file);
  if (!failed.empty()) {
    show_error_message(dos::format("\nRun data file %s Write Failure\n", failed.c_str()), no_wait, not_fatal);
  }
}

// Records no collection took (their coordinator ended first) would be
// replaced by this test's: they are kept beside the raw data file, and said
// without waiting.
void keep_earlier_records() {
  const KeptCaptures kept = keep_earlier_captures();
  const std::string kept_file = kept_file_name(test_parameters.raw_data_file);
  if (kept.failed > 0) {
    show_error_message(dos::format("\nCapture files no test collected: %d\ncould not be kept in %s\n", kept.failed,
                                   kept_file.c_str()),
                       no_wait, not_fatal);
  } else if (kept.kept > 0) {
    show_status_message(dos::format("\nCapture files no test collected: %d\nkept in %s\n", kept.kept, kept_file.c_str()),
                        no_wait);
  }
}

}  // namespace

void coordinator_menu_action(CoordinatorCommand command) {
  if (!hold_lock(Lock::parameters)) {
    // A lock that cannot be made in a missing common path is no other station's.
    show_error_message(
        common_path_problem_or("\nUnable to execute this test while another station\nis accessing parameter file\n"),
        wait_for_ok, not_fatal);
    return;
  }
  if (read_parameter_file() == -1) {
    show_fatal_message("\nWarning: Problems with Parameter file\nCheck your Common Path");
  }
  if (!hold_lock(Lock::evaluation)) {
    show_error_message("\nEVAL option used at other work station\n", wait_for_ok, not_fatal);
    release_lock(Lock::parameters);
    return;
  }
  // A dead coordinator's selection or batch groups would decide this command.
  if (lock_taken_over(Lock::evaluation)) clear_test_files();
  run_coordinator_command(command);
  dos::bell();
  dos::bell();
  release_lock(Lock::evaluation);
  release_lock(Lock::parameters);
}

void run_coordinator_command(CoordinatorCommand command) {
  set_test_field(" ");
  set_state_field(" ");
  close_message_window();
  if (command == command_batch) {
    run_batch_file();
    return;
  }
  batch_running = 0;
  if (command == test_stop) {
    stop_loads();
    return;
  }
  run_coordinated_test(command);
}

void stop_loads() {
  if (post_test_selection(test_stop) == 0) show_error_message("\nProblem terminating test stations", wait_for_ok, not_fatal);
  set_test_field("No Test Selected");
  set_state_field("Idle");
  clear_on_exit = 1;
}

void run_coordinated_test(int16_t code) {
  close_message_window();
  // The name comes from the shared parameter file, which any user may have
  // written: refused before anything is posted.
  if (const std::string problem = result_file_problem("Data File", test_parameters.raw_data_file); !problem.empty()) {
    show_error_message("\n" + problem + "\n", wait_for_ok, not_fatal);
    set_state_field("Aborted");
    batch_running = 0;
    return;
  }
  const int32_t length = test_length_ms();
  const bool not_selected = group_not_selected() == 1;
  if (batch_running != 1 && ask_test_comment("Test Comment") != 1) return;
  // A decision or station report left by an earlier I/O test would decide this one.
  if (code == test_io) {
    delete_common_files(io_decision_pattern);
    delete_common_files(station_stage_pattern);
  }
  keep_earlier_records();
  // The I/O test's instant is its go's, set once every station has built its file.
  std::optional<int64_t> instant = code == test_io ? std::nullopt : post_start_instant(selection_file(code));
  if (post_test_selection(code) == 0) show_error_message("\nProblem starting test stations", wait_for_ok, not_fatal);
  const dos::ClockReading posted = dos::read_clock();
  const std::optional<Roster> roster = read_roster(!not_selected);
  const RosterNote note(roster);
  const ProgressOfTest progress;

  int16_t result = 0;
  if (code == test_io) {
    const std::optional<int16_t> io_result = run_own_io_part(not_selected, length, roster, instant);
    if (!io_result) return;
    result = *io_result;
  } else {
    result = run_own_part(code, not_selected, length, posted, instant);
  }
  // A load that ran its length without its own record still lets the others' results count.
  const bool collected = result == 0 || result == load_not_captured;
  if (collected) {
    const std::optional<RawHeaderKey> header = write_raw_data_header();
    set_state_field("Polling");
    std::vector<std::string> collected_ids;
    const int16_t all_gathered = collect_capture_files(&collected_ids, roster ? &roster->expected : nullptr);
    const std::vector<std::string> warnings = roster ? roster_warnings(*roster, collected_ids) : std::vector<std::string>{};
    // Nobody is at the keys of a batch run: its warnings stay with the
    // test's runs and on the progress line, and the run carries on.
    const bool unattended = batch_running == 1;
    std::vector<std::string> notes;
    if (unattended)
      for (const std::string& warning : warnings) notes.push_back(warning_line(warning));
    const RunCollection runs = collect_run_files(header, collected_ids, instant, notes);
    show_run_summary(runs, collect_series_files(header, collected_ids, instant), length);
    for (auto line = notes.rbegin(); line != notes.rend(); ++line)
      set_run_summary(run_summary().empty() ? *line : *line + "  " + run_summary());
    if (all_gathered == 0) {
      dos::bell();
      show_error_message("\nWarning: Not all Test Station statistics gathered\n" + captures_left_lines(), wait_for_ok, not_fatal);
    }
    if (!unattended) warn_of_roster(warnings);
  }
  if (code == test_io) clean_up_io_files();
  // A load that stopped or failed told so itself; after "Polling" the end is told here.
  if (collected) set_state_field(result == 0 ? "Done" : "Aborted");
  if (result != 0) batch_running = 0;
}
