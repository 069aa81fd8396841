/*
 * Turns one SDL event into the toolkit events it stands for, often none. A key press and the text
 * it produces arrive as separate events: the key-down path reports special keys and Alt or Ctrl
 * combinations, and the text path reports ordinary characters. Two flags carry state between
 * calls: one remembers an Alt press that nothing has followed yet, the other keeps the text of a
 * combination from being typed as well.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/ui/keys.h"

namespace sdl {
namespace {

namespace key = ui::key;

// Keys that send no text; 0 for one the toolkit does not use.
dos::KeyCode special_key(SDL_Keycode sym, bool shift) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_ESCAPE: return key::escape;
    case SDLK_TAB: return shift ? key::back_tab : key::tab;
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_UP: return key::up;
    case SDLK_DOWN: return key::down;
    case SDLK_LEFT: return key::left;
    case SDLK_RIGHT: return key::right;
    case SDLK_HOME: return key::home;
    case SDLK_END: return key::end;
    case SDLK_PAGEUP: return key::page_up;
    case SDLK_PAGEDOWN: return key::page_down;
    case SDLK_INSERT: return key::insert;
    case SDLK_DELETE: return key::erase;
    default: break;
  }
  // SDL numbers F1 to F12 consecutively, so SDLK_F5 - SDLK_F1 + 1 gives 5.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return key::function(static_cast<int>(sym - SDLK_F1) + 1);
  return 0;
}

bool is_alt_key(SDL_Keycode sym) { return sym == SDLK_LALT || sym == SDLK_RALT; }

// The code points of a UTF-8 text; a broken sequence ends it.
std::vector<char32_t> code_points(const char* text) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    int extra = 0;
    char32_t c = *p;
    // The lead byte gives the number of continuation bytes and its own low bits. For C3 A9, extra
    // is 1 and c starts as 3; the next byte makes it (3 << 6) | 0x29 = 0xE9.
    if (c >= 0xF0) {
      extra = 3;
      c &= 0x07;
    } else if (c >= 0xE0) {
      extra = 2;
      c &= 0x0F;
    } else if (c >= 0xC0) {
      extra = 1;
      c &= 0x1F;
    } else if (c >= 0x80) {
      // A continuation byte with no lead byte before it ends the text; what was decoded so far is
      // kept.
      break;
    }
    ++p;
    for (; extra > 0; --extra, ++p) {
      // The terminating zero fails this test too, so a sequence cut short never reads past the end
      // of the text.
      if ((*p & 0xC0) != 0x80) return out;
      c = (c << 6) | (*p & 0x3F);
    }
    out.push_back(c);
  }
  return out;
}

// Both flags belong to the translator and outlive the call. Plain printable keys return nothing
// here, because their character comes with the text event that follows.
std::vector<ui::Event> key_down(const SDL_Keysym& keysym, bool& alt_alone, bool& chord) {
  const SDL_Keycode sym = keysym.sym;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  if (is_alt_key(sym)) {
    alt_alone = true;
    return {};
  }
  // Any other key pressed while Alt is down makes it part of a combination, so its release no
  // longer opens the menu.
  alt_alone = false;
  chord = alt || ctrl;
  if (dos::KeyCode special = special_key(sym, (keysym.mod & KMOD_SHIFT) != 0); special != 0)
    return {ui::Event::key_press(special)};
  if (sym >= 0x20 && sym < 0x7F) {
    const char c = static_cast<char>(sym);
    // Alt is tested before Ctrl, so with both held the Alt code is sent.
    if (alt) return {ui::Event::key_press(key::alt(c))};
    // Ctrl and a letter is its control character, as from a terminal (Ctrl-C the break key).
    if (ctrl && sym >= 'a' && sym <= 'z') return {ui::Event::key_press(static_cast<dos::KeyCode>(sym - 'a' + 1))};
  }
  return {};
}

}  // namespace

std::vector<ui::Event> KeyTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: return key_down(event.key.keysym, alt_alone_, chord_);
    case SDL_KEYUP:
      if (is_alt_key(event.key.keysym.sym) && alt_alone_) {
        alt_alone_ = false;
        return {ui::Event::key_press(key::function(10))};
      }
      return {};
    case SDL_TEXTINPUT: {
      // The flag still describes the latest key other than Alt, since SDL sends the text after its
      // key-down.
      if (chord_) return {};
      std::vector<ui::Event> out;
      for (char32_t c : code_points(event.text.text))
        if (c >= 0x20 && c != 0x7F) out.push_back(ui::Event::key_press(static_cast<dos::KeyCode>(c)));
      return out;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A click while Alt is held also counts as use of Alt, whichever button it was.
      alt_alone_ = false;
      if (event.button.button != SDL_BUTTON_LEFT) return {};
      return {ui::Event::mouse(event.type == SDL_MOUSEBUTTONDOWN ? ui::event_mouse_press : ui::event_mouse_release,
                               event.button.x, event.button.y)};
    case SDL_MOUSEWHEEL: {
      int y = event.wheel.y;
      // A flipped wheel reports its values with the opposite sign; turning them back gives one
      // direction for both settings.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y == 0) return {};
      // Up the wheel (positive) scrolls back: -1, as the terminal's button 4.
      return {ui::Event::mouse(ui::event_mouse_wheel, event.wheel.mouseX, event.wheel.mouseY, y > 0 ? -1 : 1)};
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return {ui::Event::key_press(key::alt('x'))};
      // Alt-Tab to another window: the Alt released on return is not alone.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) alt_alone_ = false;
      return {};
    default: return {};
  }
}

}  // namespace sdl
