#pragma once
// The display for tests: the cell grid in memory, read back as text and
// colours, with input from a script the test fills. As a pixel display it
// also keeps the pixels drawn.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/display.h"
#include "platform/ui/screen_composer.h"

namespace ui {

class ScriptedInput : public InputQueue {
 public:
  void push_key(dos::KeyCode key) { pending_.push_back(Event::key_press(key)); }
  void push_keys(std::string_view text);
  void push_event(const Event& event) { pending_.push_back(event); }
  bool exhausted() const { return pending_.empty(); }
  // Called when someone blocks on an empty script; by default it throws,
  // so a test that forgot an input fails instead of hanging.
  std::function<void()> on_starved;
  // The scripted operator answers at once: no wake-ups are needed meanwhile.
  void wait_for_operator(int32_t) override { wait_any(-1); }

 protected:
  void read_ready() override;
  void block(int32_t timeout_ms) override;

 private:
  std::deque<Event> pending_;
};

// A 640 x 480 pixel display of 80 x 25 cells of the pixel font.
struct PixelGrid {};

class MemoryDisplay : public Display {
 public:
  MemoryDisplay() : Display(screen_columns, screen_rows, true) {}
  explicit MemoryDisplay(PixelGrid);

  ScriptedInput& input() override { return input_; }
  // As composed at the last flush.
  gfx::PixelSurface* pixels() override { return surface_ ? &*surface_ : nullptr; }
  void put_pixel(int x, int y, uint8_t colour) override;
  // Text of one row, or of `width` cells from (column, row); glyphs become ASCII.
  std::string text(int row) const { return text_at(0, row, columns()); }
  std::string text_at(int column, int row, int width) const;
  Colour colour_at(int column, int row) const { return cell({column, row}).colour; }
  // The whole screen, one line per row.
  std::string dump() const;
  std::optional<Point> cursor() const { return shown_cursor_; }
  int flushes() const { return flushes_; }

 protected:
  void send_row(int row, const Cell*, int) override;
  void present(std::optional<Point> cursor, bool) override;
  void cell_written(Point cell) override;

 private:
  ScriptedInput input_;
  std::optional<gfx::PixelSurface> surface_;
  std::optional<ScreenComposer> composer_;
  std::optional<Point> shown_cursor_;
  int flushes_ = 0;
};

// The ASCII stand-in for a glyph, as dumps show it.
char ascii_of(char32_t glyph);

}  // namespace ui
