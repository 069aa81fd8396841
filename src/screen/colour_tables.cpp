/*
 * Builds the colour tables as compile-time functions and defines the shared constants from them.
 * The normal table sets its entries one by one; the others start from a copy of it and replace
 * only what differs, so a change to the normal table reaches every entry they leave alone.
 */
#include "screen/colour_tables.h"

namespace {
using ui::Colour;
using ui::ColourPair;
using ui::ColourTable;
using enum ui::Ega;

// An entry the text and the pixel display draw alike.
constexpr ColourPair both(Colour colour) { return {colour, colour}; }

constexpr ColourTable normal_table() {
  ColourTable t;
  t.normal = both({black, light_grey});
  t.current = both({black, white});
  t.title = both({blue, white});
  // In a pair the first colour is for the text display and the second for the pixel display;
  // within a colour the foreground comes first. This title is yellow on dark grey in text and
  // yellow on light blue in pixels.
  t.title_inactive = {{yellow, dark_grey}, {yellow, light_blue}};
  t.border = {{white, light_grey}, {light_grey, light_grey}};
  t.border_front = {t.border.text, {light_blue, light_blue}};
  t.button = both({white, dark_grey});
  t.button_current = both({light_grey, white});
  t.button_hot_key = both({yellow, dark_grey});
  t.menu = both({black, light_grey});
  t.menu_current = both({white, black});
  t.field = both({black, light_grey});
  t.field_current = both({black, white});
  t.marked = both({white, blue});
  t.scroll_bar = both({dark_grey, light_grey});
  t.inactive = both({dark_grey, light_grey});
  return t;
}

constexpr ColourTable startup_table() {
  ColourTable t = normal_table();
  t.title = both({white, blue});
  t.title_inactive = both({white, blue});
  // The right side is worked out before either border is assigned, so both keep the normal table's
  // white on light grey for text and turn blue only on the pixel display.
  t.border = t.border_front = {t.border.text, {blue, blue}};
  return t;
}

constexpr ColourTable error_table() {
  ColourTable t = normal_table();
  t.title = {{light_red, dark_grey}, {white, red}};
  t.title_inactive = {{yellow, white}, {white, red}};
  t.border = t.border_front = {{light_red, light_grey}, {light_red, light_red}};
  return t;
}

constexpr ColourTable report_table() {
  ColourTable t = normal_table();
  t.normal = both({white, light_grey});
  t.field = both({white, light_grey});
  t.title = {{white, dark_grey}, {red, light_grey}};
  t.title_inactive = {{yellow, white}, {dark_grey, yellow}};
  t.border = t.border_front = both({yellow, light_grey});
  return t;
}

constexpr ColourTable viewer_table() {
  ColourTable t = normal_table();
  // The current field looks like the others, black on light grey, instead of standing out on
  // white.
  t.field_current = t.field;
  return t;
}

// Black on black on the text display, white on black on the pixel display;
// push buttons as normal.
constexpr ColourTable blanker_table() {
  ColourTable t = normal_table();
  const ColourPair dark{{black, black}, {white, black}};
  // Besides the buttons, the current menu entry, marked text and the scroll bar also keep their
  // normal colours.
  t.normal = t.current = t.field = t.field_current = t.menu = t.inactive = dark;
  t.title = t.title_inactive = t.border = t.border_front = dark;
  return t;
}
}  // namespace

const ui::Colour screen_background{blue, blue};
const ui::ColourTable startup_colours = startup_table();
const ui::ColourTable normal_colours = normal_table();
const ui::ColourTable error_colours = error_table();
const ui::ColourTable report_colours = report_table();
const ui::ColourTable viewer_colours = viewer_table();
const ui::ColourTable blanker_colours = blanker_table();
