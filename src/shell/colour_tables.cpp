/*
 * Defines the colour tables that windows are built with, one for each kind of window. normal_table
 * sets the full list; the other builders copy it and change only the entries that differ, so a new
 * normal colour reaches each table that does not override it. The builders are constexpr, so the
 * tables can be ready before any start-up code in other files runs.
 */
#include "shell/colour_tables.h"

namespace {
using ui::Colour;
using ui::ColourTable;
using enum ui::Ega;

constexpr ColourTable normal_table() {
  ColourTable t;
  t.normal = {black, light_grey};
  t.current = {black, white};
  t.title = {blue, white};
  t.title_inactive = {yellow, dark_grey};
  t.border = {white, light_grey};
  t.button = {white, dark_grey};
  t.button_current = {light_grey, white};
  t.button_hot_key = {yellow, dark_grey};
  t.menu = {black, light_grey};
  t.menu_current = {white, black};
  t.field = {black, light_grey};
  t.field_current = {black, white};
  t.marked = {white, blue};
  t.scroll_bar = {dark_grey, light_grey};
  t.inactive = {dark_grey, light_grey};
  return t;
}

constexpr ColourTable startup_table() {
  ColourTable t = normal_table();
  // Both title entries are alike, so the title looks the same whether its window is active or not.
  t.title = {white, blue};
  t.title_inactive = {white, blue};
  return t;
}

constexpr ColourTable error_table() {
  ColourTable t = normal_table();
  t.title = {light_red, dark_grey};
  t.title_inactive = {yellow, white};
  t.border = {light_red, light_grey};
  return t;
}

constexpr ColourTable report_table() {
  ColourTable t = normal_table();
  t.normal = {white, light_grey};
  t.field = {white, light_grey};
  t.title = {white, dark_grey};
  t.title_inactive = {yellow, white};
  t.border = {yellow, light_grey};
  return t;
}

constexpr ColourTable viewer_table() {
  ColourTable t = normal_table();
  // The viewer's text keeps its colours when its field becomes the current one, instead of turning
  // to the normal table's white.
  t.field_current = t.field;
  return t;
}

constexpr ColourTable blanker_table() {
  ColourTable t = normal_table();
  Colour black_on_black{black, black};
  // Text in these entries vanishes into the background. The button entries are left as in the
  // normal table, so a button can still be seen on the black screen.
  t.normal = t.current = t.field = t.field_current = t.menu = t.inactive = black_on_black;
  t.title = t.title_inactive = t.border = black_on_black;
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
