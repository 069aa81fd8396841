#pragma once
// The 16-colour EGA palette and the colour tables windows are built from.

#include <cstdint>

namespace ui {

enum class Ega : uint8_t {
  black, blue, green, cyan, red, magenta, brown, light_grey,
  dark_grey, light_blue, light_green, light_cyan, light_red, light_magenta, yellow, white
};

struct Colour {
  Ega foreground = Ega::black;
  Ega background = Ega::light_grey;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// One entry of a table: the text display's colours and the pixel display's,
// which differ for some entries.
struct ColourPair {
  Colour text;
  Colour graphics;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

// What each kind of component is drawn in, and in which state. A component
// copies the table when it is built.
struct ColourTable {
  ColourPair normal;          // any component
  ColourPair current;         // the current component
  ColourPair title;           // title bar of the front window
  ColourPair title_inactive;  // title bar of a window behind it
  ColourPair border;
  ColourPair border_front;    // border of the front window
  ColourPair button;
  ColourPair button_current;
  ColourPair button_hot_key;  // the hot-key letter of a button that is not current
  ColourPair menu;
  ColourPair menu_current;
  ColourPair field;           // text fields
  ColourPair field_current;
  ColourPair marked;          // marked text in a string field
  ColourPair scroll_bar;
  ColourPair inactive;        // components that cannot be selected now
};

// The table components take their colours from when they are built.
void use_colour_table(const ColourTable& table);
const ColourTable& colour_table();

}  // namespace ui
