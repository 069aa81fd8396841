#pragma once
// One run of a load as this station sees it: when it started against the
// common start instant, its run window, for the NIC and I/O loads how long
// each read and write took, and its series of throughput second by second.
// The protocol arms the instant before the load; the load starts the run
// just before its timed loop, waiting for the instant unless it is past or
// too far ahead, and capture_results writes what the run saw into the
// station's run file and series file beside its capture record.

#include <cstdint>
#include <optional>

#include "loads/series_recorder.h"
#include "station/latency_histogram.h"

struct LoadRun {
  std::optional<int64_t> instant_ns;  // on the server's clock
  // The start less the instant (the instant mapped onto this station's
  // clock): negative when it was too far ahead to wait for.
  std::optional<int64_t> offset_ns;
  // The estimate of the server's clock the start was judged by (server
  // time less this station's monotonic clock) and its bound then.
  std::optional<int64_t> clock_ns;
  int64_t bound_ns = 0;
  int64_t started_ns = 0;  // this station's monotonic clock
  int64_t ended_ns = 0;
  LatencyHistogram reads;
  LatencyHistogram writes;
  bool reads_timed = false;
  bool writes_timed = false;
  // For the loads that move blocks: whether they went through this
  // station's page cache, direct I/O being refused for the file.
  std::optional<bool> through_cache;
  // Second 0 of its series on this station's clock: the instant where the
  // load waited for it or started after it, else its own start.
  int64_t origin_ns = 0;
  bool from_instant = false;
  // The clock that times operations less this station's clock, at the start.
  int64_t to_operation_clock_ns = 0;
  SeriesRecorder series;
};

// Whether the loads time each operation, and whether they keep a series: a
// benchmark turns them off to weigh their cost.
extern bool time_operations;
extern bool record_series;

// The instant the next load starts at, or none: it starts at once. From
// now until the load ends the server's clock is not asked (a request at
// the start would make it late, one in the load would be measured).
void arm_load_start(std::optional<int64_t> instant_ns);
// Forgets the instant and the run, and lets the clock be asked again.
void disarm_load_start();

// The start of the load's timed part: waits for the instant where it
// should, then begins the run. Valid until the next start or disarm.
LoadRun& start_load_run();
// What the run counts, told just before the timed loop: reads or writes of
// the block size, each timed (unless time_operations is off) at the moment
// it ended; or the tasks of the CPU load at its clock checks.
void count_operations(LoadRun& run, uint32_t block_bytes, bool reads, bool writes, bool through_cache);
void count_tasks(LoadRun& run);
// The load's timed part ended now.
void end_load_run();
// The run started since the last arming, if any.
const LoadRun* current_load_run();

// The run's record in the station's run file in the common path, written
// whole; false when it could not be written (no old file is left there).
bool write_run_file(const LoadRun& run);
// The run's series in the station's series file, written whole; false when
// it could not be written, or the run kept none (no old file is left there).
bool write_series_file(const LoadRun& run);
// Removes the station's run file and series file: its capture record was not written.
void remove_run_file();
