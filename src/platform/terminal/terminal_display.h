#pragma once
// The text display on the terminal, through ncurses: an 80 x 25 grid, 16
// colours where the terminal has them (bold for bright where it has 8), the
// mouse where the terminal reports it.

#include <array>
#include <memory>

#include "platform/ui/display.h"

namespace ui {

class TerminalInput : public InputQueue {
 protected:
  void read_ready() override;
  void block(int32_t timeout_ms) override;
};

class TerminalDisplay : public Display {
 public:
  // None when standard input and output are not a usable terminal.
  static std::unique_ptr<TerminalDisplay> open();
  // Leaves the terminal as it was before open().
  ~TerminalDisplay() override;

  InputQueue& input() override { return input_; }

 protected:
  void send_row(int row, const Cell* cells, int count) override;
  void present(std::optional<Point> cursor, bool everything) override;

 private:
  TerminalDisplay();
  int attributes_of(Colour colour, short& pair);

  TerminalInput input_;
  bool sixteen_colours_ = false;
  bool colours_ = false;
  std::array<short, 256> pairs_{};
  short next_pair_ = 1;
  int cursor_visibility_ = -1;
};

}  // namespace ui
