#include "results/statistics.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coord/semaphores.h"
#include "params/parameter_file.h"
#include "params/test_parameters.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "shell/messages.h"
#include "shell/status_fields.h"

float latest_sum = 0.0f;
int16_t latest_count = 0;

namespace {

enum class ReadState { skip, header, records, end };

bool is_marker(const char* line) { return std::strncmp(line, "@@@", 3) == 0; }

void write_totals(std::FILE* out, float sum, int16_t count, const char* after_count) {
  std::fprintf(out, "Total Throughput = %.0f\n", static_cast<double>(sum));
  std::fprintf(out, "Number of Work Stations = %d%s", count, after_count);
}

void abort_statistics(const char* message, bool release_both) {
  show_error_message(message, 1, 0);
  sem_delete("statopt.sem");
  if (release_both) sem_delete("evalopt.sem");
  set_state_field("Aborted");
}

// Runs the section state machine over the raw data file.
void write_sections(std::FILE* raw, std::FILE* stats) {
  std::array<char, 81> line{};
  ReadState state = ReadState::skip;
  float sum = 0.0f;
  int16_t count = 0;
  while (state != ReadState::end) {
    const bool got = std::fgets(line.data(), static_cast<int>(line.size()), raw) != nullptr;
    switch (state) {
      case ReadState::skip:
        if (!got) state = ReadState::end;
        else if (is_marker(line.data())) state = ReadState::header;
        break;
      case ReadState::header:
        if (!got) {
          state = ReadState::end;
        } else if (is_marker(line.data())) {
          state = ReadState::records;
          sum = 0.0f;
          count = 0;
        } else {
          std::fputs(line.data(), stats);
        }
        break;
      case ReadState::records:
        if (!got) {
          write_totals(stats, sum, count, "\n");
          state = ReadState::end;
        } else if (is_marker(line.data())) {
          write_totals(stats, sum, count, "\n\n\n");
          state = ReadState::header;
        } else if (const char* tab = std::strchr(line.data(), '\t')) {
          // A line without a tab is no station record and counts for nothing.
          ++count;
          sum = static_cast<float>(static_cast<double>(sum) + std::strtod(tab + 1, nullptr));
          latest_sum = sum;
          latest_count = count;
        }
        break;
      case ReadState::end:
        break;
    }
  }
}

}  // namespace

void produce_statistics() {
  set_test_field("Statistics");
  set_state_field("Running");
  // A common path that is gone is told as such, not as a fatal parameter file problem.
  if (const std::string problem = common_path_problem(); !problem.empty()) {
    show_error_message(problem, 1, 0);
    set_state_field("Aborted");
    return;
  }
  if (read_parameter_file() == -1) {
    show_error_message("\nWarning: Problems with Parameter file\nCheck your Common Path", 1, 1);
  }
  if (sem_create("statopt.sem") == 0) {
    show_error_message("\nSTAT option used at other work station\n", 1, 0);
    set_state_field("Aborted");
    return;
  }
  if (sem_create("evalopt.sem") == 0) {
    abort_statistics("\nStatistics option not valid while other tests are in progress\n", false);
    return;
  }
  dos::FilePtr raw = dos::open_file(test_parameters.raw_data_file, "r");
  if (!raw) {
    abort_statistics("\nNo raw data found for statistics\n", true);
    return;
  }
  dos::FilePtr stats = dos::open_file(test_parameters.stats_file, "w");
  if (!stats) {
    abort_statistics("\nStatistics file opening failed\n", true);
    return;
  }
  write_sections(raw.get(), stats.get());
  dos::close_file(raw);
  dos::close_file(stats);

  const std::string text =
      dos::format("Throughput =  %.0f bits/sec\nTest Stations = %d", static_cast<double>(latest_sum), latest_count);
  sem_delete("statopt.sem");
  sem_delete("evalopt.sem");
  set_state_field("Done");
  show_report_window("Final Statistics", text, 1);
}
