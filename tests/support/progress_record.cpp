/*
 * The listener is a plain static function, so it finds its record through a file-wide pointer, and
 * only one record may live at a time.
 */
#include "support/progress_record.h"

#include "screen/progress_line.h"

namespace testing_support {

namespace {
ProgressRecord* recording = nullptr;
}  // namespace

ProgressRecord::ProgressRecord(const FakeClock& clock) : clock_(clock), start_ms_(clock.now_ms()) {
  recording = this;
  set_progress_listener(hear);
}

ProgressRecord::~ProgressRecord() {
  set_progress_listener(nullptr);
  recording = nullptr;
}

void ProgressRecord::hear(std::string_view text) {
  recording->entries_.push_back({recording->clock_.now_ms() - recording->start_ms_, std::string(text)});
}

std::vector<std::string> ProgressRecord::texts() const {
  std::vector<std::string> texts;
  for (const Entry& entry : entries_) texts.push_back(entry.text);
  return texts;
}

// A text counts from its own millisecond on: with texts at 0 and 500, 499 gives the first and 500
// the second. Before the first text the result is empty.
std::string ProgressRecord::at(int64_t ms) const {
  std::string held;
  for (const Entry& entry : entries_) {
    if (entry.ms > ms) break;
    held = entry.text;
  }
  return held;
}

}  // namespace testing_support
