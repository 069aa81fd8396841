#include "platform/terminal/terminal_colours.h"

namespace ui {
namespace {

Ega dim(Ega colour) { return static_cast<Ega>(static_cast<int>(colour) & 7); }
bool bright(Ega colour) { return (static_cast<int>(colour) & 8) != 0; }

// Black text on the light colours, white text on the dark ones.
Ega contrast(Ega colour) {
  switch (dim(colour)) {
    case Ega::light_grey:
    case Ega::brown:
    case Ega::cyan:
    case Ega::green: return Ega::black;
    default: return Ega::light_grey;
  }
}

}  // namespace

TerminalColour terminal_colour(Colour colour, bool sixteen_colours) {
  if (sixteen_colours) return {colour.foreground, colour.background, false, false};
  const Ega foreground = dim(colour.foreground);
  const Ega background = dim(colour.background);
  if (foreground != background || colour.foreground == colour.background || bright(colour.foreground))
    return {foreground, background, bright(colour.foreground), false};
  // Only the background was bright: swapped, the background colour becomes the ink's ground.
  return {background, contrast(background), false, true};
}

}  // namespace ui
