#pragma once
// Outputs written on threads of their own: the raw data file is read once,
// and its CSV and JSON are made beside the reading, each by one thread, in
// the order the file gives them. The records are copied once into batches
// that every output reads, since what they point to lives only while they
// are handed on.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "report/export_sink.h"

namespace report {

class OutputThreads : public ExportSink {
 public:
  explicit OutputThreads(const std::vector<ExportSink*>& targets);
  ~OutputThreads() override;
  OutputThreads(const OutputThreads&) = delete;
  OutputThreads& operator=(const OutputThreads&) = delete;

  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  // Returns once every target has had everything; the targets are then the caller's again.
  void finish();

  struct Batch;

 private:
  struct Worker {
    ExportSink* target;
    std::deque<Batch*> queue;
    std::thread thread;
  };

  Batch& current(const SectionHeader& header);
  void hand_on();
  void run(Worker& worker);

  // The reading thread's own, on a cache line of its own: it looks at it for
  // every record, and a line the workers write (the lock, the queues) would
  // come back from their caches each time.
  alignas(64) Batch* filling_ = nullptr;
  alignas(64) std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Batch>> batches_;  // every batch made, filled again once read
  std::vector<Batch*> spare_;
  std::deque<Worker> workers_;
  bool closed_ = false;
};

}  // namespace report
