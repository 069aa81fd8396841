#pragma once
// An output written on a thread of its own: the raw data file is read once,
// and its CSV and JSON are made beside the reading, each by one thread, in
// the order the file gives them. The records are copied in batches, since
// what they point to lives only while they are handed on.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "report/export_sink.h"

namespace report {

class OutputThread : public ExportSink {
 public:
  explicit OutputThread(ExportSink& target);
  ~OutputThread() override;
  OutputThread(const OutputThread&) = delete;
  OutputThread& operator=(const OutputThread&) = delete;

  void section(const SectionHeader& header) override;
  void record(const SectionHeader& header, const StationRecord& record) override;
  void section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) override;
  // Returns once the target has had everything; the target is then the caller's again.
  void finish();

  struct Batch;

 private:
  Batch& current(const SectionHeader& header);
  void hand_on();
  void run();

  ExportSink& target_;
  std::unique_ptr<Batch> filling_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<Batch>> spare_;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace report
