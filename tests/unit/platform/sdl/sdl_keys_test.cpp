/*
 * Feeds made-up SDL events to a KeyTranslator and compares what comes out with the toolkit's own
 * events. The small builders fill just the fields a case needs, and each case pairs a run of raw
 * events with the events expected from the whole run. Runs matter because the meaning of an event
 * depends on those before it: a released Alt may or may not open the menu, and text may be typed
 * or belong to a chord already sent.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ui/keys.h"

namespace {

using ui::Event;
namespace key = ui::key;

// Starts from a zeroed event. The modifiers are given by hand, so a case that presses Alt or Ctrl
// must also pass the matching mod on the keys pressed with it.
SDL_Event down(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event up(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event e = down(sym, mod);
  e.type = SDL_KEYUP;
  return e;
}
SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The copy stops one byte short of the array, and the zeroed event leaves a terminator there
  // even when the text fills the rest.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
SDL_Event button(uint32_t type, uint8_t which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event wheel(int y, int x_at, int y_at) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.mouseX = x_at;
  e.wheel.mouseY = y_at;
  return e;
}
SDL_Event window_event(uint8_t what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

Event k(dos::KeyCode code) { return Event::key_press(code); }

// The two lists need not be equally long: many raw events give nothing, such as a plain letter's
// key down, whose character arrives as text.
struct Case {
  const char* name;
  std::vector<SDL_Event> raw;
  std::vector<Event> expected;
};

bool same(const Event& a, const Event& b) {
  return a.type == b.type && a.key == b.key && a.position == b.position;
}

TEST(SdlKeys, TranslatesSdlEventsToTheTerminalsCodes) {
  // Alt sends nothing when pressed; its release gives F10 unless a key, a click or a loss of focus
  // came between. A chord drops the text that follows it, but only until the next key down: after
  // Ctrl-C without text, pressing x lets "x" through. SDL counts wheel up as positive, the toolkit
  // as negative, and a turn of -2 still makes a single event.
  const std::vector<Case> cases = {
      {"typed text, a key down sends nothing itself", {down(SDLK_a), text("a"), up(SDLK_a)}, {k('a')}},
      {"text beyond ASCII", {text("é")}, {k(U'é')}},
      {"Enter, Esc, Tab, Shift-Tab, Backspace",
       {down(SDLK_RETURN), down(SDLK_KP_ENTER), down(SDLK_ESCAPE), down(SDLK_TAB), down(SDLK_TAB, KMOD_LSHIFT),
        down(SDLK_BACKSPACE)},
       {k(key::enter), k(key::enter), k(key::escape), k(key::tab), k(key::back_tab), k(key::backspace)}},
      {"moving keys",
       {down(SDLK_UP), down(SDLK_DOWN), down(SDLK_LEFT), down(SDLK_RIGHT), down(SDLK_HOME), down(SDLK_END),
        down(SDLK_PAGEUP), down(SDLK_PAGEDOWN), down(SDLK_INSERT), down(SDLK_DELETE)},
       {k(key::up), k(key::down), k(key::left), k(key::right), k(key::home), k(key::end), k(key::page_up),
        k(key::page_down), k(key::insert), k(key::erase)}},
      {"function keys", {down(SDLK_F1), down(SDLK_F10), down(SDLK_F12)},
       {k(key::function(1)), k(key::function(10)), k(key::function(12))}},
      {"Alt and a letter, its text dropped",
       {down(SDLK_LALT, KMOD_LALT), down(SDLK_f, KMOD_LALT), text("f"), up(SDLK_f, KMOD_LALT), up(SDLK_LALT)},
       {k(key::alt('f'))}},
      {"Alt alone opens the menu bar", {down(SDLK_LALT, KMOD_LALT), up(SDLK_LALT)}, {k(key::function(10))}},
      {"right Alt alone too", {down(SDLK_RALT, KMOD_RALT), up(SDLK_RALT)}, {k(key::function(10))}},
      {"Alt with a click between is not alone",
       {down(SDLK_LALT, KMOD_LALT), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), up(SDLK_LALT)},
       {Event::mouse(ui::event_mouse_press, 3, 4)}},
      {"Alt while the window lost the focus is not alone",
       {down(SDLK_LALT, KMOD_LALT), window_event(SDL_WINDOWEVENT_FOCUS_LOST), up(SDLK_LALT)}, {}},
      {"Ctrl-C is the break key, its text dropped", {down(SDLK_c, KMOD_LCTRL), text("c")}, {k(key::ctrl_c)}},
      {"text after the chord types again", {down(SDLK_c, KMOD_LCTRL), down(SDLK_x), text("x")}, {k(key::ctrl_c), k('x')}},
      {"left button in pixels; other buttons ignored",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 104, 133), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 105, 134),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)},
       {Event::mouse(ui::event_mouse_press, 104, 133), Event::mouse(ui::event_mouse_release, 105, 134)}},
      {"wheel up scrolls back, down forward", {wheel(1, 10, 20), wheel(-2, 11, 21)},
       {Event::mouse(ui::event_mouse_wheel, 10, 20, -1), Event::mouse(ui::event_mouse_wheel, 11, 21, 1)}},
      {"the close button is Alt-X; other window events nothing",
       {window_event(SDL_WINDOWEVENT_EXPOSED), window_event(SDL_WINDOWEVENT_CLOSE)}, {k(key::alt('x'))}},
      {"keys the toolkit does not use", {down(SDLK_LSHIFT), down(SDLK_CAPSLOCK), down(SDLK_PRINTSCREEN)}, {}},
  };
  for (const Case& c : cases) {
    // A new translator for each case, since it remembers a held Alt and text to be dropped, which
    // must not leak into the next case.
    sdl::KeyTranslator translator;
    std::vector<Event> got;
    for (const SDL_Event& raw : c.raw)
      for (const Event& e : translator.translate(raw)) got.push_back(e);
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(same(got[i], c.expected[i])) << c.name << ", event " << i << ": type " << got[i].type << " key "
                                              << got[i].key;
  }
}

}  // namespace
