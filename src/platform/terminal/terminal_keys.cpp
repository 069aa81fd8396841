/*
 * Turns one batch of raw ncurses input into toolkit events, in the order read. Each item is
 * decoded by its kind: a mouse state may give several events or none, a function key one or none,
 * a character one, except that an Esc and a printable character after it join into one Alt key.
 * Nothing is kept between calls, so an Esc that ends a batch comes out as plain Esc.
 */
#include "platform/terminal/terminal_keys.h"

#include <curses.h>

#include "platform/ui/keys.h"

namespace ui {
namespace {

dos::KeyCode character_key(int32_t c) {
  switch (c) {
    case '\n':
    case '\r': return key::enter;
    case 127:
    case 8: return key::backspace;
    default: return c;
  }
}

// 0 for a key the toolkit does not use.
dos::KeyCode function_key(int32_t code) {
  switch (code) {
    case KEY_UP: return key::up;
    case KEY_DOWN: return key::down;
    case KEY_LEFT: return key::left;
    case KEY_RIGHT: return key::right;
    case KEY_HOME: return key::home;
    case KEY_END: return key::end;
    case KEY_PPAGE: return key::page_up;
    case KEY_NPAGE: return key::page_down;
    case KEY_IC: return key::insert;
    case KEY_DC: return key::erase;
    case KEY_BTAB: return key::back_tab;
    case KEY_ENTER: return key::enter;
    case KEY_BACKSPACE: return key::backspace;
    case KEY_RESIZE: return key::resize;
    default: break;
  }
  // KEY_F(n) is KEY_F0 + n, so KEY_F(3) gives function(3); F13 and above end as 0 and are dropped
  // by the caller.
  if (code >= KEY_F(1) && code <= KEY_F(12)) return key::function(code - KEY_F0);
  return 0;
}

void decode_mouse(const RawInput& raw, std::vector<Event>& out) {
  const auto b = static_cast<mmask_t>(raw.buttons);
  // ncurses can merge a press and its release into one click state, so a click gives both events
  // here, and a double click gives a single pair.
  if (b & (BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED))
    out.push_back(Event::mouse(event_mouse_press, raw.column, raw.row));
  if (b & (BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED))
    out.push_back(Event::mouse(event_mouse_release, raw.column, raw.row));
  if (b & BUTTON4_PRESSED) out.push_back(Event::mouse(event_mouse_wheel, raw.column, raw.row, -1));
#ifdef BUTTON5_PRESSED
  if (b & BUTTON5_PRESSED) out.push_back(Event::mouse(event_mouse_wheel, raw.column, raw.row, 1));
#endif
}

}  // namespace

std::vector<Event> decode_terminal_input(std::span<const RawInput> input) {
  std::vector<Event> out;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const RawInput& raw = input[i];
    switch (raw.kind) {
      case RawInput::Kind::mouse: decode_mouse(raw, out); break;
      case RawInput::Kind::function_key:
        if (dos::KeyCode k = function_key(raw.code); k != 0) out.push_back(Event::key_press(k));
        break;
      case RawInput::Kind::character:
        if (raw.code == key::escape && i + 1 < input.size() &&
            input[i + 1].kind == RawInput::Kind::character && key::is_printable(input[i + 1].code)) {
          out.push_back(Event::key_press(key::alt(static_cast<char>(input[i + 1].code))));
          // The second character is used up here; without this step it would also arrive as a
          // plain key.
          ++i;
        } else {
          out.push_back(Event::key_press(character_key(raw.code)));
        }
        break;
    }
  }
  return out;
}

}  // namespace ui
