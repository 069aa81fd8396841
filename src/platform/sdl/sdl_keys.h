#pragma once
// The translation table from SDL's events to the toolkit's: the same neutral
// key codes and pointer events the terminal gives. A window sees Alt alone,
// so Alt pressed and released with no key between opens the menu bar (F10);
// the close button is the window manager's exit request (Alt-X).

#include <SDL.h>

#include <vector>

#include "platform/ui/event.h"

namespace sdl {

class KeyTranslator {
 public:
  // What one SDL event means; most mean nothing.
  std::vector<ui::Event> translate(const SDL_Event& event);

 private:
  bool alt_alone_ = false;
  // Alt or Ctrl held at the last key: the text SDL sends for that key is not typed.
  bool chord_ = false;
};

}  // namespace sdl
