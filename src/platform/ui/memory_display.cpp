/*
 * Runs the user interface in memory: a script supplies the input, and the cells can be read back
 * as text. Built with PixelGrid, the display also has a surface and a composer. Rows, pixels and
 * cell writes then go to the composer, and present() has it compose onto the surface; otherwise
 * those steps are skipped.
 */
#include "platform/ui/memory_display.h"

#include <stdexcept>

#include "platform/dos/clock.h"
#include "platform/gfx/text_grid.h"

namespace ui {

void ScriptedInput::push_keys(std::string_view text) {
  for (char c : text) push_key(static_cast<unsigned char>(c));
}

void ScriptedInput::read_ready() {
  // The whole script moves over at once, so exhausted() can be true while events still wait in the
  // input queue.
  while (!pending_.empty()) {
    push(pending_.front());
    pending_.pop_front();
  }
}

void ScriptedInput::block(int32_t timeout_ms) {
  // A timed wait passes on the program's clock, which a test may drive.
  if (timeout_ms >= 0) return dos::sleep_ms(timeout_ms);
  // What the callback pushes is picked up by the ready() that follows block() in wait() and
  // wait_any().
  if (on_starved) {
    auto callback = on_starved;  // the callback may replace itself
    callback();
    return;
  }
  throw std::runtime_error("input script exhausted while waiting for input");
}

MemoryDisplay::MemoryDisplay(PixelGrid)
    : Display(screen_columns, screen_rows, Size{gfx::cell_width, gfx::cell_height}) {
  surface_.emplace();
  composer_.emplace(screen_columns, screen_rows);
}

void MemoryDisplay::put_pixel(int x, int y, uint8_t colour) {
  if (composer_) composer_->put_pixel(x, y, colour);
}

void MemoryDisplay::send_row(int row, const Cell*, int) {
  if (composer_) composer_->draw_row(*this, row);
}

void MemoryDisplay::present(std::optional<Point> cursor, bool) {
  shown_cursor_ = cursor;
  ++flushes_;
  if (composer_) composer_->compose(*surface_, cursor, *this);
}

void MemoryDisplay::cell_written(Point cell) {
  if (composer_) composer_->cell_written(cell);
}

char ascii_of(char32_t glyph) {
  switch (glyph) {
    case glyph_horizontal: return '-';
    case glyph_vertical: return '|';
    case glyph_top_left:
    case glyph_top_right:
    case glyph_bottom_left:
    case glyph_bottom_right:
    case glyph_tee_left:
    case glyph_tee_right: return '+';
    case glyph_arrow_up: return '^';
    case glyph_arrow_down: return 'v';
    case glyph_thumb: return '#';
    case glyph_track: return ':';
    case glyph_radio_on: return '*';
    // Other glyphs below 127 stand for themselves and the rest become a question mark, so a cell
    // is one character and columns stay aligned.
    default: return glyph < 127 ? static_cast<char>(glyph) : '?';
  }
}

std::string MemoryDisplay::text_at(int column, int row, int width) const {
  std::string text;
  for (int i = 0; i < width; ++i) text += ascii_of(cell({column + i, row}).glyph);
  return text;
}

std::string MemoryDisplay::dump() const {
  std::string all;
  for (int row = 0; row < rows(); ++row) all += text(row) + "\n";
  return all;
}

}  // namespace ui
