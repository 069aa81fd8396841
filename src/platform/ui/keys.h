#pragma once
// Key codes beyond plain characters. Characters are their own code, so the
// loads' Esc test (27) and a typed letter need no table.

#include "platform/dos/keyboard.h"

namespace ui::key {

using dos::KeyCode;

inline constexpr KeyCode ctrl_c = 3;  // the terminal's break key
inline constexpr KeyCode backspace = 8;
inline constexpr KeyCode tab = 9;
inline constexpr KeyCode enter = 13;
inline constexpr KeyCode escape = dos::key_esc;

// Above every Unicode scalar value, so no character collides with them.
inline constexpr KeyCode special = 0x110000;
inline constexpr KeyCode up = special + 1;
inline constexpr KeyCode down = special + 2;
inline constexpr KeyCode left = special + 3;
inline constexpr KeyCode right = special + 4;
inline constexpr KeyCode home = special + 5;
inline constexpr KeyCode end = special + 6;
inline constexpr KeyCode page_up = special + 7;
inline constexpr KeyCode page_down = special + 8;
inline constexpr KeyCode insert = special + 9;
inline constexpr KeyCode erase = special + 10;  // the Delete key
inline constexpr KeyCode back_tab = special + 11;
inline constexpr KeyCode resize = special + 12;  // the terminal changed size
inline constexpr KeyCode function_base = special + 0x100;
constexpr KeyCode function(int n) { return function_base + n; }  // F1 = function(1)

// Alt plus a character: the flag over the lower-case character.
inline constexpr KeyCode alt_flag = 0x200000;
constexpr KeyCode alt(char c) {
  return alt_flag | ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}
constexpr bool is_alt(KeyCode k) { return (k & alt_flag) != 0; }
constexpr char alt_char(KeyCode k) { return static_cast<char>(k & 0x7f); }
constexpr bool is_printable(KeyCode k) { return k >= 32 && k < 127; }

}  // namespace ui::key
