/*
 * Sorts finished operations into time bins counted from an origin and keeps the run's latency
 * totals. After begin, one bin is open at a time; the first time at or past its end closes it,
 * fills the gap and opens the next. Each closing folds the bin's latencies into the run's, which
 * finish hands over after closing the last bin.
 */
#include "loads/series_recorder.h"

#include <algorithm>

namespace {

constexpr int64_t second_ns = 1'000'000'000;

}  // namespace

void SeriesRecorder::begin(int64_t origin_ns, int64_t start_ns, bool keep, uint32_t block_bytes) {
  origin_ns_ = origin_ns;
  keep_ = keep;
  block_bytes_ = block_bytes;
  tasks_ = tasks_before_ = 0;
  for (LatencyHistogram* histogram : {&bin_reads_, &bin_writes_, &run_reads_, &run_writes_}) histogram->clear();
  bins_.clear();
  // Without keep this end is never reached, so one bin gathers the whole run until finish.
  bin_end_ns_ = std::numeric_limits<int64_t>::max();
  if (!keep) return;
  const int64_t since = std::max<int64_t>(start_ns - origin_ns, 0);
  open(series_bin_of(std::min(since / second_ns, series_last_second)));
}

void SeriesRecorder::open(SeriesPlace place) {
  place_ = place;
  const bool last = place.second >= series_bin_of(series_last_second).second;
  // The last bin has no end: later operations still count in it.
  bin_end_ns_ = last ? std::numeric_limits<int64_t>::max() : origin_ns_ + place.end() * second_ns;
}

void SeriesRecorder::close_bin() {
  const uint64_t reads = bin_reads_.count(), writes = bin_writes_.count();
  // tasks_ is a running total: 500 at the bin's start and 800 now give 300.
  SeriesBin bin{place_, reads * block_bytes_, writes * block_bytes_, reads + writes + (tasks_ - tasks_before_), {}, {}};
  tasks_before_ = tasks_;
  if (reads + writes > 0) {
    const LatencyHistogram* timed = reads == 0 ? &bin_writes_ : &bin_reads_;
    // Percentiles of reads and writes can't be combined afterwards, so the histograms are merged
    // first.
    if (reads > 0 && writes > 0) {
      both_ = bin_reads_;
      both_.merge(bin_writes_);
      timed = &both_;
    }
    bin.p50_ns = timed->percentile_ns(0.5);
    bin.p99_ns = timed->percentile_ns(0.99);
    run_reads_.merge(bin_reads_);
    run_writes_.merge(bin_writes_);
    bin_reads_.clear();
    bin_writes_.clear();
  }
  if (keep_) bins_.push_back(bin);
}

void SeriesRecorder::close_bins_before(int64_t ns) {
  const int64_t since = std::max<int64_t>(ns - origin_ns_, 0);
  const SeriesPlace next = series_bin_of(std::min(since / second_ns, series_last_second));
  // Must precede open, which overwrites the place_ that close_bin stores.
  close_bin();
  // Seconds in which nothing ended: a stall shows as bins of nothing.
  for (SeriesPlace empty = series_bin_of(place_.end()); empty.second < next.second; empty = series_bin_of(empty.end())) {
    bins_.push_back({empty, 0, 0, 0, {}, {}});
  }
  open(next);
}

void SeriesRecorder::finish(LatencyHistogram& reads, LatencyHistogram& writes) {
  close_bin();
  reads.merge(run_reads_);
  writes.merge(run_writes_);
  run_reads_.clear();
  run_writes_.clear();
}
