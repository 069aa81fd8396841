#pragma once
// How a colour pair of the 16-colour palette shows on a terminal that has
// 16 colours or only 8.

#include "platform/ui/colour.h"

namespace ui {

struct TerminalColour {
  Ega foreground = Ega::black;  // of the terminal's palette: below 8 when it has 8
  Ega background = Ega::black;
  bool bold = false;     // brightens the foreground where only 8 colours exist
  bool reverse = false;  // the terminal swaps the two when it draws
  friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// With 8 colours a bright colour folds onto its dim one, shown bright by
// bold in the foreground. Where both of a pair fold to one colour (light
// grey on white) the text would vanish: the pair is drawn reversed on a
// contrasting colour instead.
TerminalColour terminal_colour(Colour colour, bool sixteen_colours);

}  // namespace ui
