#include "results/statistics.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/heartbeat.h"
#include "results/raw_data_reader.h"
#include "screen/messages.h"
#include "screen/status_fields.h"
#include "station/locks.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/result_file_names.h"
#include "station/semaphores.h"

float latest_sum = 0.0f;
int16_t latest_count = 0;

namespace {

void write_totals(std::FILE* out, float sum, int16_t count, const char* after_count) {
  std::fprintf(out, "Total Throughput = %.0f\n", static_cast<double>(sum));
  std::fprintf(out, "Number of Work Stations = %d%s", count, after_count);
}

void abort_statistics(const std::string& message, bool release_both) {
  show_error_message(message, wait_for_ok, not_fatal);
  release_lock(Lock::statistics);
  if (release_both) release_lock(Lock::evaluation);
  set_state_field("Aborted");
}

// Copies each header and writes the totals of each block of records. A raw
// data file read over a slow link may take minutes: the locks held meanwhile
// are stamped as its lines go by.
class StatisticsWriter : public RawSectionVisitor {
 public:
  explicit StatisticsWriter(std::FILE* stats) : stats_(stats) {}
  void header_line(const RawDataPiece& piece) override {
    std::fwrite(piece.text.data(), 1, piece.text.size(), stats_);
    dos::heartbeat();
  }
  void station_record(const RawDataPiece&, const SectionTotals& totals) override {
    latest_sum = totals.sum;
    latest_count = totals.count;
    dos::heartbeat();
  }
  void section_closed(const SectionTotals& totals, bool at_end_of_file) override {
    write_totals(stats_, totals.sum, totals.count, at_end_of_file ? "\n" : "\n\n\n");
  }

 private:
  std::FILE* stats_;
};

}  // namespace

int16_t produce_statistics() {
  set_test_field("Statistics");
  set_state_field("Running");
  // A common path that is gone is told as such, not as a fatal parameter file problem.
  if (const std::string problem = common_path_problem(); !problem.empty()) {
    show_error_message(problem, wait_for_ok, not_fatal);
    set_state_field("Aborted");
    return -1;
  }
  if (read_parameter_file() == -1) {
    show_fatal_message("\nWarning: Problems with Parameter file\nCheck your Common Path");
  }
  // Both names come from the shared parameter file: refused before any lock is taken.
  for (const auto& [label, name] : {std::pair{"Data File", &test_parameters.raw_data_file},
                                    std::pair{"Stats File", &test_parameters.stats_file}}) {
    if (const std::string problem = result_file_problem(label, *name); !problem.empty()) {
      show_error_message("\n" + problem + "\n", wait_for_ok, not_fatal);
      set_state_field("Aborted");
      return -1;
    }
  }
  if (!hold_lock(Lock::statistics)) {
    show_error_message("\nSTAT option used at other work station\n", wait_for_ok, not_fatal);
    set_state_field("Aborted");
    return -1;
  }
  if (!hold_lock(Lock::evaluation)) {
    abort_statistics("\nStatistics option not valid while other tests are in progress\n", false);
    return -1;
  }
  // A directory or a FIFO holds no raw data; opening it must not wait either.
  dos::FilePtr raw;
  if (!dos::open_own_file(test_parameters.raw_data_file, "r", raw)) {
    abort_statistics("\nNo raw data found for statistics\n", true);
    return -1;
  }
  // Written aside and renamed over the old file, which stays if any write fails.
  dos::ReplacementFile stats(test_parameters.stats_file, true);
  if (!stats) {
    abort_statistics("\nStatistics file opening failed\n", true);
    return -1;
  }
  const float earlier_sum = latest_sum;
  const int16_t earlier_count = latest_count;
  StatisticsWriter writer(stats.stream());
  walk_raw_sections(raw.get(), writer);
  // A read that failed ends the walk as the end of the file would: what was
  // written covers part of the file only, and the old statistics stay.
  if (std::ferror(raw.get()) != 0) {
    latest_sum = earlier_sum;
    latest_count = earlier_count;
    abort_statistics(dos::format("\nRead of raw data file %s failed\n", test_parameters.raw_data_file.c_str()), true);
    return -1;
  }
  dos::close_file(raw);
  if (!stats.commit().ok()) {
    abort_statistics(dos::format("\nWrite of statistics file %s failed\n", test_parameters.stats_file.c_str()), true);
    return -1;
  }

  const std::string text =
      dos::format("Throughput =  %.0f bits/sec\nTest Stations = %d", static_cast<double>(latest_sum), latest_count);
  release_lock(Lock::statistics);
  release_lock(Lock::evaluation);
  set_state_field("Done");
  show_report_window("Final Statistics", text, wait_for_ok);
  return 0;
}
