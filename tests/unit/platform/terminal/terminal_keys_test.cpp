/*
 * Runs raw curses input through decode_terminal_input and compares the events one by one.
 * Characters, function keys and mouse reports arrive as one RawInput type told apart by its kind,
 * and the helpers fill the fields that their kind uses. Several raw forms may lead to one key, and
 * one raw input may give two events or none, so the lists are compared by length first.
 */
#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/keys.h"

namespace {

using ui::Event;
using ui::RawInput;
using Kind = RawInput::Kind;

RawInput ch(int32_t c) { return {Kind::character, c, 0, 0, 0}; }
RawInput fn(int32_t code) { return {Kind::function_key, code, 0, 0, 0}; }
RawInput mouse(int column, int row, mmask_t buttons) { return {Kind::mouse, 0, column, row, buttons}; }

struct Case {
  const char* name;
  std::vector<RawInput> raw;
  std::vector<Event> expected;
};

Event k(dos::KeyCode code) { return Event::key_press(code); }

TEST(TerminalKeys, DecodesRawInputToEvents) {
  namespace key = ui::key;
  // An Esc waits for what follows: a letter turns it into Alt, with 'X' folded to 'x', while an
  // arrow, another Esc or the end of the input lets it out as Esc. A curses click becomes a press
  // and a release at the same cell, and buttons 4 and 5 become wheel steps of -1 and 1.
  const std::vector<Case> cases = {
      {"plain letter", {ch('a')}, {k('a')}},
      {"enter as CR, LF and the keypad key", {ch('\r'), ch('\n'), fn(KEY_ENTER)}, {k(key::enter), k(key::enter), k(key::enter)}},
      {"backspace in its three forms", {ch(127), ch(8), fn(KEY_BACKSPACE)}, {k(key::backspace), k(key::backspace), k(key::backspace)}},
      {"tab and shift-tab", {ch('\t'), fn(KEY_BTAB)}, {k(key::tab), k(key::back_tab)}},
      {"arrows", {fn(KEY_UP), fn(KEY_DOWN), fn(KEY_LEFT), fn(KEY_RIGHT)}, {k(key::up), k(key::down), k(key::left), k(key::right)}},
      {"paging keys", {fn(KEY_HOME), fn(KEY_END), fn(KEY_PPAGE), fn(KEY_NPAGE), fn(KEY_DC)},
       {k(key::home), k(key::end), k(key::page_up), k(key::page_down), k(key::erase)}},
      {"F10", {fn(KEY_F(10))}, {k(key::function(10))}},
      {"Esc alone stays Esc", {ch(27)}, {k(key::escape)}},
      {"Esc then a letter is Alt, upper case folded", {ch(27), ch('X'), ch(27), ch('f')}, {k(key::alt('x')), k(key::alt('f'))}},
      {"Esc before an arrow is Esc, then the arrow", {ch(27), fn(KEY_UP)}, {k(key::escape), k(key::up)}},
      {"two Escs are two Escs", {ch(27), ch(27)}, {k(key::escape), k(key::escape)}},
      {"Ctrl-C is the break key", {ch(3)}, {k(key::ctrl_c)}},
      {"resize", {fn(KEY_RESIZE)}, {k(key::resize)}},
      {"unknown function key is dropped", {fn(KEY_MAX + 5), ch('z')}, {k('z')}},
      {"press and release", {mouse(4, 1, BUTTON1_PRESSED), mouse(5, 2, BUTTON1_RELEASED)},
       {Event::mouse(ui::event_mouse_press, 4, 1), Event::mouse(ui::event_mouse_release, 5, 2)}},
      {"a click is a press and a release", {mouse(7, 3, BUTTON1_CLICKED)},
       {Event::mouse(ui::event_mouse_press, 7, 3), Event::mouse(ui::event_mouse_release, 7, 3)}},
      {"wheel up and down", {mouse(1, 1, BUTTON4_PRESSED), mouse(1, 1, BUTTON5_PRESSED)},
       {Event::mouse(ui::event_mouse_wheel, 1, 1, -1), Event::mouse(ui::event_mouse_wheel, 1, 1, 1)}},
  };
  for (const Case& c : cases) {
    // The whole run goes in with one call, since a pending Esc can only be settled by the input
    // after it.
    std::vector<Event> got = ui::decode_terminal_input(c.raw);
    // Stops here on a difference in length, as the loop indexes both lists by the size of got.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.expected[i].type) << c.name << " #" << i;
      EXPECT_EQ(got[i].key, c.expected[i].key) << c.name << " #" << i;
      EXPECT_EQ(got[i].position, c.expected[i].position) << c.name << " #" << i;
    }
  }
}

}  // namespace
