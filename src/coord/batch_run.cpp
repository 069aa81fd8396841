#include "coord/batch_run.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "coord/batch_fields.h"
#include "coord/coordinator.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "screen/countdown.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/parameter_backup.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/run_description.h"
#include "station/semaphores.h"
#include "station/timing.h"

namespace {

// Between the end of one statement's test and the next rewrite of the parameter file.
constexpr int32_t statement_pause_ms = 60000;

struct TestType {
  const char* word;
  int16_t code;
};
constexpr std::array<TestType, 3> test_types{{{"NIC", test_nic}, {"IOT", test_io}, {"CPU", test_cpu}}};

int16_t test_code_of(std::string_view word) {
  for (const TestType& type : test_types) {
    if (dos::same_name(word, type.word)) return type.code;
  }
  return 0;
}

// A failure of the run is said, and the state field no longer shows the
// "Done" of the comment dialog or of an earlier statement's test.
void batch_failure(std::string_view message) {
  show_error_message(message, wait_for_ok, not_fatal);
  set_state_field("Aborted");
}

void batch_error(const char* format, int statement) { batch_failure(dos::format(format, statement)); }

// Reads the group list up to its word ending in ";" and creates each group's
// semaphore. False when the list could not be read or a group could not be
// set: the statement's test is skipped and the run ends.
bool select_groups(std::FILE* batch, int statement) {
  std::string group;
  while (true) {
    const char* failure = nullptr;
    if (!scan_batch_field(batch, group_width, group)) {
      failure = "Failure reading Group field\n\rin Batch File, statement %d";
    } else {
      const bool last = group.ends_with(';');
      if (last) group.pop_back();
      if (last && group.empty()) return true;
      if (names_a_path(group))
        failure = "Path not allowed in Group field\n\rin Batch File, statement %d";
      else if (sem_create(group_sem_file(group)) == 0)
        failure = "Failure setting Group semaphore\n\rfrom Batch File, statement %d";
      else if (last)
        return true;
    }
    if (failure != nullptr) {
      batch_error(failure, statement);
      batch_running = 0;
      return false;
    }
  }
}

// Which statement comes after the pause, and when: "Statement 2 of 5 in 0:42".
std::string pause_line(int statement, std::optional<int> statements, int32_t seconds) {
  const std::string of = statements ? dos::format(" of %d", *statements) : "";
  return dos::format("Statement %d%s in %s", statement, of.c_str(), clock_time(seconds).c_str());
}

// Runs the statements until "!", an error, or a test that ends the batch run.
void run_statements(std::FILE* batch, std::optional<int> statements) {
  // Every test of the run works in the common path the run started in.
  const std::string common_path = test_parameters.common_path;
  std::string word;
  for (int statement = 1; batch_running == 1; ++statement) {
    if (!scan_batch_field(batch, test_type_width, word)) {
      batch_error("Failure reading Test Type field\n\rin Batch File, statement %d", statement);
      return;
    }
    if (word.starts_with('!')) {
      batch_running = 0;
      return;
    }
    set_test_field("Batch Run");
    // Esc in the pause ends the run as a failed statement does.
    if (statement > 1) {
      set_state_field("Pausing");
      const Countdown countdown(statement_pause_ms,
                                [&](int32_t left) { return pause_line(statement, statements, left); });
      if (wait_ms_or_esc(statement_pause_ms)) {
        set_state_field("Aborted");
        return;
      }
    }
    set_mode_field(dos::format("Batch Cmd %d", statement));
    set_state_field(" ");
    const int16_t code = test_code_of(word);
    if (code == 0) {
      batch_failure(dos::format("Unrecognised Test Type %3s, \n\rat line %d", word.c_str(), statement));
      return;
    }

    if (!scan_batch_field(batch, parameter_file_width, word)) {
      batch_error("Failure reading Parameter File field\n\rin Batch File, statement %d", statement);
      return;
    }
    if (names_a_path(word)) {
      batch_error("Path not allowed in Parameter File field\n\rin Batch File, statement %d", statement);
      return;
    }
    // DOS names ignore case: any spelling of the shared file is the shared file.
    if (dos::same_name(word, parameter_file_name)) {
      show_status_message(
          "WARNING! You are referencing QXLPARMS.CFG in\n\ryour batch file. You should use a copy\n\rof this file "
          "instead, as QXLPARMS.CFG is\n\rmodified during batch runs.",
          wait_for_ok);
      set_state_field("Aborted");
      return;
    }
    const int read = read_parameters_from(word);
    test_parameters.common_path = common_path;
    if (read != 0) {
      batch_error("Unable to read new Parameter File\n\rfor batch run, statement %d", statement);
      return;
    }
    if (write_parameters_to(parameter_file_name) != 0) {
      batch_error("Unable to update Parameter File\n\rfor batch run, statement %d", statement);
      return;
    }

    if (select_groups(batch, statement) && batch_running == 1) run_coordinated_test(code);
    delete_common_files(group_pattern);
  }
}

// A backup left by a run that was killed holds the original parameters, and
// the shared file a statement's: the backup taken now would lose them for
// good. They are put back first, and the operator is told.
bool restore_left_backup() {
  dos::FilePtr backup;
  if (!dos::open_file(common_path_join(backup_file_name), "r", backup)) return true;
  backup.reset();
  if (restore_parameters_backup() == -1) {
    batch_failure(
        "A backup left by an earlier batch run\n\rcannot be restored to QXLPARMS.CFG.\n\rCheck parameters: the "
        "run does not start.");
    return false;
  }
  show_status_message(
      "A backup left by an earlier batch run was\n\rrestored to QXLPARMS.CFG first: this run\n\rstarts from the "
      "original parameters.",
      wait_for_ok);
  return true;
}

void run_opened_batch_file() {
  dos::FilePtr batch;
  if (!dos::open_file(test_parameters.batch_file, "r", batch)) {
    batch_failure("\nError opening Batch file");
    return;
  }
  if (!restore_left_backup()) return;
  // Read once before anything runs, for the pauses' line.
  const std::optional<int> statements = count_batch_statements(test_parameters.batch_file);
  batch_running = 1;
  const TestParameters before = test_parameters;
  if (save_parameters_backup() == -1) {
    // Without a backup the shared parameters could not be put back: no statement runs.
    test_parameters = before;
    batch_running = 0;
    batch_failure("Error saving backup of parameter file,/r/nOriginal parameters may not be preserved");
    return;
  }
  run_statements(batch.get(), statements);
  dos::close_file(batch);
  batch_running = 0;
  if (restore_parameters_backup() == -1)
    batch_failure("Error restoring original parameter file\r\nCheck parameters.");
  set_mode_field("Interactive");
}

}  // namespace

void run_batch_file() {
  test_comment = "Batch Run";
  if (ask_test_comment("WARNING: Starting Batch Run") == 1) run_opened_batch_file();
  test_comment.clear();
}
