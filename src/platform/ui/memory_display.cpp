#include "platform/ui/memory_display.h"

#include <stdexcept>

#include "platform/dos/clock.h"

namespace ui {

void ScriptedInput::push_keys(std::string_view text) {
  for (char c : text) push_key(static_cast<unsigned char>(c));
}

void ScriptedInput::read_ready() {
  while (!pending_.empty()) {
    push(pending_.front());
    pending_.pop_front();
  }
}

void ScriptedInput::block(int32_t timeout_ms) {
  // A timed wait passes on the program's clock, which a test may drive.
  if (timeout_ms >= 0) return dos::sleep_ms(timeout_ms);
  if (on_starved) {
    auto callback = on_starved;  // the callback may replace itself
    callback();
    return;
  }
  throw std::runtime_error("input script exhausted while waiting for input");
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
