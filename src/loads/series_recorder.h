#pragma once
// A load's series as it runs. Each operation counts in the bin of the moment
// it ended, by the time its own timing read, so the work per operation is
// one comparison beside the latency it records anyway; a bin closes when the
// first operation after it ends, and only then are its latencies summed up.

#include <cstdint>
#include <limits>
#include <vector>

#include "station/latency_histogram.h"
#include "station/load_series.h"

class SeriesRecorder {
 public:
  // Bins from origin_ns, on the clock of the times it is given, from the one
  // that holds start_ns. Unless keep, no bin is kept and the latencies only
  // add up. Each read or write moves block_bytes.
  void begin(int64_t origin_ns, int64_t start_ns, bool keep, uint32_t block_bytes);

  void read_ended(int64_t end_ns, int64_t took_ns) {
    if (end_ns >= bin_end_ns_) close_bins_before(end_ns);
    bin_reads_.record(took_ns);
  }
  void write_ended(int64_t end_ns, int64_t took_ns) {
    if (end_ns >= bin_end_ns_) close_bins_before(end_ns);
    bin_writes_.record(took_ns);
  }
  // At a clock check of a load that counts tasks: how many it has done.
  void tasks_counted(int64_t now_ns, uint64_t tasks) {
    if (now_ns >= bin_end_ns_) close_bins_before(now_ns);
    tasks_ = tasks;
  }

  // The run ended: its last bin closed, and every latency of the run in
  // reads and writes.
  void finish(LatencyHistogram& reads, LatencyHistogram& writes);

  bool kept() const { return keep_; }
  const std::vector<SeriesBin>& bins() const { return bins_; }

 private:
  void close_bins_before(int64_t ns);
  void close_bin();
  void open(SeriesPlace place);

  int64_t origin_ns_ = 0;
  int64_t bin_end_ns_ = std::numeric_limits<int64_t>::max();
  bool keep_ = false;
  uint64_t block_bytes_ = 0;
  SeriesPlace place_;
  uint64_t tasks_ = 0;
  uint64_t tasks_before_ = 0;  // at the bin's start
  LatencyHistogram bin_reads_, bin_writes_;
  LatencyHistogram run_reads_, run_writes_;
  LatencyHistogram both_;  // a bin's reads and writes together, for its percentiles
  std::vector<SeriesBin> bins_;
};
