#pragma once
// The display of a station that nobody watches: the screen is kept in memory,
// as the tests' memory display keeps it, and no input ever comes. Waits sleep
// in the kernel until their deadline, or until a signal when they have none.

#include "platform/ui/display.h"
#include "platform/ui/input_queue.h"

namespace ui {

class NoInput : public InputQueue {
 protected:
  void read_ready() override {}
  void block(int32_t timeout_ms) override;
};

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay() : Display(screen_columns, screen_rows, true) {}
  InputQueue& input() override { return input_; }

 protected:
  void send_row(int, const Cell*, int) override {}
  void present(std::optional<Point>, bool) override {}

 private:
  NoInput input_;
};

}  // namespace ui
