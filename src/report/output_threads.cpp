#include "report/output_threads.h"

#include <string>

namespace report {
namespace {

// Large batches: each one the reading thread fills again must come back from
// the caches of the threads that read it, and fewer, larger turns cost less.
constexpr std::size_t batch_events = 2048;
// Counts the batches waiting in a worker's queue. The one being read is already popped, so a
// worker can have up to three handed to it.
constexpr std::size_t batches_in_flight = 2;

// A record's line, by its place in the batch's text. Each output reads the
// fields again from it: a read record is several times the size of its line,
// and every byte a batch holds crosses between the threads' caches.
struct HeldRecord {
  std::size_t line = 0;
  // An offset and not a view, since text may move to new memory as later records are appended.
  std::size_t at = 0;
  std::size_t size = 0;
};

// Faults of a record were told when it was first read.
class Untold : public Diagnostics {
 public:
  void warn(std::size_t, const std::string&) override {}
};

enum class EventKind { section, record, end };

struct Event {
  EventKind kind;
  std::size_t header;  // in the batch's headers
  std::size_t item;    // a record or a figures entry
};

}  // namespace

struct OutputThreads::Batch {
  std::size_t unread = 0;  // by how many workers
  std::vector<SectionHeader> headers;
  std::vector<HeldRecord> records;
  std::vector<std::optional<TestFigures>> figures;
  std::vector<Event> events;
  std::string text;

  std::string_view view(const HeldRecord& held) const { return std::string_view(text).substr(held.at, held.size); }
  void clear() {
    headers.clear();
    records.clear();
    figures.clear();
    events.clear();
    text.clear();
  }
};

OutputThreads::OutputThreads(const std::vector<ExportSink*>& targets) {
  batches_.push_back(std::make_unique<Batch>());
  filling_ = batches_.back().get();
  for (ExportSink* target : targets) {
    // workers_ is a deque, so the reference a running thread holds stays valid while later workers
    // are added.
    Worker& worker = workers_.emplace_back(Worker{target, {}, {}});
    worker.thread = std::thread([this, &worker] { run(worker); });
  }
}

OutputThreads::~OutputThreads() { finish(); }

OutputThreads::Batch& OutputThreads::current(const SectionHeader& header) {
  if (filling_->events.size() >= batch_events) hand_on();
  // A batch carries its own copy of the header: when section 7 runs on into a new batch, that
  // batch has no headers yet and gets section 7's again, at index 0. Events can then refer to the
  // last header held.
  if (filling_->headers.empty() || filling_->headers.back().number != header.number) {
    filling_->headers.push_back(header);
  }
  return *filling_;
}

void OutputThreads::section(const SectionHeader& header) {
  Batch& batch = current(header);
  batch.events.push_back({EventKind::section, batch.headers.size() - 1, 0});
}

void OutputThreads::record(const SectionHeader& header, const StationRecord& record) {
  Batch& batch = current(header);
  batch.events.push_back({EventKind::record, batch.headers.size() - 1, batch.records.size()});
  batch.records.push_back({record.line, batch.text.size(), record.text.size()});
  batch.text += record.text;
}

void OutputThreads::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  Batch& batch = current(header);
  batch.events.push_back({EventKind::end, batch.headers.size() - 1, batch.figures.size()});
  batch.figures.push_back(figures);
}

void OutputThreads::hand_on() {
  std::unique_lock lock(mutex_);
  // Holds the producer back until the slowest worker has room, which bounds the memory in use.
  changed_.wait(lock, [this] {
    for (const Worker& worker : workers_) {
      if (worker.queue.size() >= batches_in_flight) return false;
    }
    return true;
  });
  // Set under the same lock as the pushes, so no worker can count down before the number is in
  // place.
  filling_->unread = workers_.size();
  for (Worker& worker : workers_) worker.queue.push_back(filling_);
  // A batch every worker has read is filled again: its memory is kept, not given back and taken anew.
  if (spare_.empty()) {
    batches_.push_back(std::make_unique<Batch>());
    filling_ = batches_.back().get();
  } else {
    filling_ = spare_.back();
    spare_.pop_back();
  }
  changed_.notify_all();
}

void OutputThreads::finish() {
  if (closed_) return;
  // The part-filled batch has to be queued before closed_ is set, or the workers could leave
  // without it.
  if (!filling_->events.empty()) hand_on();
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  for (Worker& worker : workers_) worker.thread.join();
}

void OutputThreads::run(Worker& worker) {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !worker.queue.empty() || closed_; });
      if (worker.queue.empty()) return;
      batch = worker.queue.front();
      worker.queue.pop_front();
    }
    changed_.notify_all();
    ExportSink& target = *worker.target;
    Untold untold;
    for (const Event& event : batch->events) {
      const SectionHeader& header = batch->headers[event.header];
      switch (event.kind) {
        case EventKind::section: target.section(header); break;
        case EventKind::end: target.section_end(header, batch->figures[event.item]); break;
        case EventKind::record: {
          const HeldRecord& held = batch->records[event.item];
          target.record(header, read_station_record(header, batch->view(held), held.line, untold));
          break;
        }
      }
    }
    const std::lock_guard lock(mutex_);
    if (--batch->unread == 0) {
      batch->clear();
      spare_.push_back(batch);
    }
  }
}

}  // namespace report
