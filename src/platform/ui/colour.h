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

// What each kind of component is drawn in, and in which state. A component
// copies the entries it needs when it is built.
struct ColourTable {
  Colour normal;          // any component
  Colour current;         // the current component
  Colour title;           // title bar of the front window
  Colour title_inactive;  // title bar of a window behind it
  Colour border;
  Colour button;
  Colour button_current;
  Colour button_hot_key;  // the hot-key letter of a button that is not current
  Colour menu;
  Colour menu_current;
  Colour field;           // text fields
  Colour field_current;
  Colour marked;          // marked text in a string field
  Colour scroll_bar;
  Colour inactive;        // components that cannot be selected now
};

// The table components take their colours from when they are built.
void use_colour_table(const ColourTable& table);
const ColourTable& colour_table();

}  // namespace ui
