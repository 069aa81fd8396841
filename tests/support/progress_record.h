#pragma once
// Every text the progress line is given while the record lives, with the
// fake clock's time then; an empty text when the line was cleared.

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_time.h"

namespace testing_support {

class ProgressRecord {
 public:
  explicit ProgressRecord(const FakeClock& clock);
  ~ProgressRecord();
  ProgressRecord(const ProgressRecord&) = delete;
  ProgressRecord& operator=(const ProgressRecord&) = delete;

  struct Entry {
    int64_t ms;  // since the record began
    std::string text;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  // The texts in order.
  std::vector<std::string> texts() const;
  // What the line held this many milliseconds after the record began.
  std::string at(int64_t ms) const;

 private:
  static void hear(std::string_view text);
  const FakeClock& clock_;
  int64_t start_ms_;
  std::vector<Entry> entries_;
};

}  // namespace testing_support
