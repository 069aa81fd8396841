/*
 * Turns the count and elapsed time of a finished load into a result window and a tab-separated
 * record in the common path. capture_results reduces the time to whole seconds, writes the files
 * of the current load run if there is one, opens the record, puts the station ID first and lets
 * the function for the test code add the rest. The window comes up before the commit, so a result
 * is shown even when its record then cannot be written.
 */
#include "loads/capture.h"

#include <cstdio>
#include <string>

#include "loads/load_run.h"
#include "platform/dos/assertion.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "screen/messages.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/test_codes.h"

namespace {

// Formed in double, rounded once when stored.
float stored(double value) { return static_cast<float>(value); }

// Both transfer loads write these six columns: throughput, writes, reads, seconds, seconds per
// write and seconds per read. A value that does not apply goes out as 0 rather than being left
// out, so each column keeps its place; the newline after the last one ends the record.
void write_transfer_fields(std::FILE* out, float t, float w, float r, float s, float per_write, float per_read) {
  std::fprintf(out, "%.0f\t", static_cast<double>(t));
  std::fprintf(out, "%.0f\t", static_cast<double>(w));
  std::fprintf(out, "%.0f\t", static_cast<double>(r));
  std::fprintf(out, "%.0f\t", static_cast<double>(s));
  std::fprintf(out, "%.5f\t", static_cast<double>(per_write));
  std::fprintf(out, "%.5f\n", static_cast<double>(per_read));
}

// Each shows its load's result window and writes the record's fields after
// the station ID, from the count and the seconds s.

void capture_nic(std::FILE* out, uint32_t count, float s) {
  const TestParameters& p = test_parameters;
  const float r = static_cast<float>(count);
  const float per_read = stored(static_cast<double>(s) / r);
  // Bits per second: 1000 reads of 4096 bytes in 10 seconds give 4096 * 8 * 1000 / 10 = 3276800.
  const float t = stored(p.nic_block_size * 8.0 * r / static_cast<double>(s));
  show_report_window(dos::format("%lu Byte Transfers", static_cast<unsigned long>(p.nic_block_size)),
                     dos::format("\nReads = %.0f\nSeconds = %.0f\nSec/Reads = %.5f\nThroughput = %.0f bits/sec",
                                 static_cast<double>(r), static_cast<double>(s), static_cast<double>(per_read),
                                 static_cast<double>(t)),
                     no_wait);
  write_transfer_fields(out, t, 0.0f, r, s, 0.0f, per_read);
}

void capture_io(std::FILE* out, uint32_t count, float s) {
  const TestParameters& p = test_parameters;
  const float cycles = static_cast<float>(count);
  float r = 0.0f, w = 0.0f, per_read = 0.0f, per_write = 0.0f;
  if (p.do_writes == 0) {
    r = cycles;
    per_read = stored(static_cast<double>(s) / r);
  } else if (p.sequential == 1) {
    w = cycles;
    per_write = stored(static_cast<double>(s) / w);
  } else if (p.rw_ratio > 0) {
    // Here a cycle is one write and rw_ratio reads: 100 cycles at ratio 3 are 100 writes and 300
    // reads. Their shared time is not split between the two, so both per-transfer times stay 0 and
    // the window leaves their lines out.
    r = stored(static_cast<double>(count) * p.rw_ratio);
    w = cycles;
  } else {
    w = cycles;
    per_write = stored(static_cast<double>(s) / w);
  }
  const uint32_t b = p.io_block_size * 8u;
  const float t =
      stored(static_cast<double>(b) * (static_cast<double>(r) + static_cast<double>(w)) / static_cast<double>(s));
  std::string text = "\n";
  if (w > 0.0f) text += dos::format("Writes = %.0f\n", static_cast<double>(w));
  if (r > 0.0f) text += dos::format("Reads = %.0f\n", static_cast<double>(r));
  text += dos::format("Seconds = %.0f\n", static_cast<double>(s));
  if (per_write > 0.0f) text += dos::format("Sec/Writes = %.5f\n", static_cast<double>(per_write));
  if (per_read > 0.0f) text += dos::format("Sec/Reads = %.5f\n", static_cast<double>(per_read));
  text += dos::format("Throughput = %.0f bits/sec", static_cast<double>(t));
  show_report_window(dos::format("%lu Byte I/O Moves", static_cast<unsigned long>(p.io_block_size)), text, no_wait);
  write_transfer_fields(out, t, w, r, s, per_write, per_read);
}

// Unlike the transfer loads, this one writes three columns: tasks per second, the exact task count
// and the seconds.
void capture_cpu(std::FILE* out, uint32_t count, float s) {
  const float t = stored(static_cast<double>(count) / static_cast<double>(s));
  show_report_window("CPU Tasks",
                     dos::format("CPU Bandwidth\nTotal =   %lu\nSec = %.0f\nThroughput = %.0f",
                                 static_cast<unsigned long>(count), static_cast<double>(s), static_cast<double>(t)),
                     no_wait);
  std::fprintf(out, "%.0f\t", static_cast<double>(t));
  std::fprintf(out, "%lu\t", static_cast<unsigned long>(count));
  std::fprintf(out, "%.0f\n", static_cast<double>(s));
}

}  // namespace

int capture_results(int16_t code, uint32_t count, int32_t elapsed) {
  // Integer division drops the fraction before the conversion: 61999 ms count as 61 seconds.
  // Anything under a second becomes 1, so the rates never divide by a zero time.
  float s = static_cast<float>(elapsed / 1000);
  if (s < 1.0f) s = 1.0f;

  // Before the record: a collector that finds the record finds the run's files too.
  if (const LoadRun* run = current_load_run()) {
    write_series_file(*run);
    write_run_file(*run);
  }
  const std::string path = common_path_join(capture_file_name(station_identity.station_id));
  dos::ReplacementFile capture(path, true);
  if (!capture) show_fatal_message(dos::format("\nOpen of test capture file %s failed\n", path.c_str()));
  std::FILE* out = capture.stream();
  std::fprintf(out, "%s\t", station_identity.station_id.c_str());

  switch (code) {
    case test_nic: capture_nic(out, count, s); break;
    case test_io: capture_io(out, count, s); break;
    default: DOS_ASSERT(code == test_cpu); capture_cpu(out, count, s);
  }
  if (capture.commit().ok()) return 0;
  // An older record still there would be collected as this test's result.
  dos::remove_file(path);
  // The run file went out before the record; without its record it must not stay behind.
  remove_run_file();
  show_error_message(dos::format("\nWrite of test capture file %s failed\n", path.c_str()), wait_for_ok, not_fatal);
  return -1;
}
