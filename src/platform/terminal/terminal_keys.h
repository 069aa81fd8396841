#pragma once
// The translation table from what ncurses reads to the toolkit's events.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/event.h"

namespace ui {

struct RawInput {
  enum class Kind { character, function_key, mouse };
  Kind kind = Kind::character;
  int32_t code = 0;     // the character, or the ncurses KEY_ code
  int column = 0;       // mouse only
  int row = 0;
  uint64_t buttons = 0;  // mouse only: the ncurses button state
};

// One read's worth of input. An Esc followed at once by a character is
// that character with Alt, as terminals send it.
std::vector<Event> decode_terminal_input(std::span<const RawInput> input);

}  // namespace ui
