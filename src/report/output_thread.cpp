/*
 * Passes the events of a sink on to another sink in a thread of its own, so that reading and
 * writing can overlap. The calling thread copies each event into the batch it is filling;
 * hand_on() queues a full batch, and run() replays it to the target in the same order and returns
 * it for reuse. The mutex guards the queue, the spare batches and the closed flag, while a batch
 * itself belongs to one thread at a time and needs no lock. finish() must return before the caller
 * uses the target directly.
 */
#include "report/output_thread.h"

#include <string>

namespace report {
namespace {

constexpr std::size_t batch_events = 1024;
// Limits the queue alone. With one batch being filled and one being replayed, at most four exist.
constexpr std::size_t batches_in_flight = 2;

// A text of the batch, by its place in the batch's own text.
struct Held {
  std::size_t at = 0;
  std::size_t size = 0;
};

struct HeldNumber {
  double value = 0.0;
  Held text;
  bool json_text = false;
};

struct HeldRecord {
  std::size_t line = 0;
  Held station;
  std::array<std::optional<HeldNumber>, record_field_count> fields;
};

enum class EventKind { section, record, end };

struct Event {
  EventKind kind;
  std::size_t header;  // in the batch's headers
  std::size_t item;    // a record or a figures entry
};

}  // namespace

// Events refer to the other lists by index, which stays right when a list grows. The header is
// copied once for a run of events, not for each record.
struct OutputThread::Batch {
  std::vector<SectionHeader> headers;
  std::vector<HeldRecord> records;
  std::vector<std::optional<TestFigures>> figures;
  std::vector<Event> events;
  std::string text;

  // The place is taken before the text is appended, so it is where the new text starts.
  Held hold(std::string_view view) {
    const Held held{text.size(), view.size()};
    text += view;
    return held;
  }
  std::string_view view(const Held& held) const { return std::string_view(text).substr(held.at, held.size); }
  void clear() {
    headers.clear();
    records.clear();
    figures.clear();
    events.clear();
    text.clear();
  }
};

OutputThread::OutputThread(ExportSink& target)
    : target_(target), filling_(std::make_unique<Batch>()), thread_([this] { run(); }) {}

OutputThread::~OutputThread() { finish(); }

// Every event calls this first: handing on later would leave its header or texts in the batch
// before. A test that runs over into a new batch gets its header copied again, as that batch has
// none yet.
OutputThread::Batch& OutputThread::current(const SectionHeader& header) {
  if (filling_->events.size() >= batch_events) hand_on();
  if (filling_->headers.empty() || filling_->headers.back().number != header.number) {
    filling_->headers.push_back(header);
  }
  return *filling_;
}

void OutputThread::section(const SectionHeader& header) {
  Batch& batch = current(header);
  // A section has no item of its own; the 0 is not read.
  batch.events.push_back({EventKind::section, batch.headers.size() - 1, 0});
}

void OutputThread::record(const SectionHeader& header, const StationRecord& record) {
  Batch& batch = current(header);
  HeldRecord held;
  held.line = record.line;
  held.station = batch.hold(record.station);
  for (std::size_t f = 0; f < record_field_count; ++f) {
    if (const std::optional<RecordNumber>& number = record.fields[f]) {
      held.fields[f] = HeldNumber{number->value, batch.hold(number->text), number->json_text};
    }
  }
  batch.events.push_back({EventKind::record, batch.headers.size() - 1, batch.records.size()});
  batch.records.push_back(held);
}

void OutputThread::section_end(const SectionHeader& header, const std::optional<TestFigures>& figures) {
  Batch& batch = current(header);
  batch.events.push_back({EventKind::end, batch.headers.size() - 1, batch.figures.size()});
  batch.figures.push_back(figures);
}

void OutputThread::hand_on() {
  std::unique_lock lock(mutex_);
  // A full queue holds the reader back, which bounds the memory when writing is slower than
  // reading.
  changed_.wait(lock, [this] { return queue_.size() < batches_in_flight; });
  queue_.push_back(std::move(filling_));
  // A batch done with is filled again: its memory is kept, not given back and taken anew.
  if (spare_.empty()) {
    filling_ = std::make_unique<Batch>();
  } else {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  // Both threads wait on this one condition, each for its own reason, so all are woken and check
  // again.
  changed_.notify_all();
}

void OutputThread::finish() {
  // A second call does nothing, so the destructor may follow an explicit finish(). No event may
  // come after it, as no thread is left to replay it.
  if (!thread_.joinable()) return;
  if (!filling_->events.empty()) hand_on();
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, or the thread could miss it between its check and its sleep and never
    // wake.
    closed_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void OutputThread::run() {
  for (;;) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
      // Closing alone does not end the thread: batches still queued are replayed first.
      if (queue_.empty()) return;
      batch = std::move(queue_.front());
      queue_.pop_front();
    }
    // A place in the queue is free. The target is then called without the lock, so the reader can
    // go on filling.
    changed_.notify_all();
    for (const Event& event : batch->events) {
      const SectionHeader& header = batch->headers[event.header];
      switch (event.kind) {
        case EventKind::section: target_.section(header); break;
        case EventKind::end: target_.section_end(header, batch->figures[event.item]); break;
        case EventKind::record: {
          const HeldRecord& held = batch->records[event.item];
          // The texts are views into the batch, which holds them until it is cleared below.
          StationRecord record;
          record.line = held.line;
          record.station = batch->view(held.station);
          for (std::size_t f = 0; f < record_field_count; ++f) {
            if (const std::optional<HeldNumber>& number = held.fields[f]) {
              record.fields[f] = RecordNumber{number->value, batch->view(number->text), number->json_text};
            }
          }
          target_.record(header, record);
          break;
        }
      }
    }
    batch->clear();
    // No notice is needed here: hand_on() does not wait for a spare batch but makes a new one.
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(batch));
  }
}

}  // namespace report
