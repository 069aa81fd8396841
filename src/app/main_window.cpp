/*
 * Builds the main window for the display in use, in pixels with a separate icon window on a
 * graphics display and in default units on a text one, and keeps handles to the window and its
 * menu bar.
 */
#include "app/main_window.h"

#include "app/main_menu.h"
#include "screen/program_icon.h"
#include "screen/screen.h"
#include "station/version.h"

ui::Handle<ui::MenuBar> menu_bar;

namespace {

// Graphics display only: the icon window left of the main window.
void build_icon_window() {
  auto window = std::make_unique<ui::Window>(ui::Region::at(5, 12, 32, 32), false, ui::Units::pixels);
  window->add(make_program_icon(""));
  window_manager->add(std::move(window));
}

}  // namespace

void build_main_window() {
  const bool graphics = !display->text_mode();
  if (graphics) build_icon_window();
  auto window = graphics ? std::make_unique<ui::Window>(ui::Region::at(42, 4, 591, 39), false, ui::Units::pixels)
                         : std::make_unique<ui::Window>(ui::Region::at(1, 0, 80, 2), false);
  window->add(std::make_unique<ui::TitleBar>(version_line));
  // The handle is needed at once, to fill the bar.
  menu_bar = window->add(std::make_unique<ui::MenuBar>());
  add_main_menu(*menu_bar);
  // Handed over last, with its title and menus in place.
  main_window = window_manager->add(std::move(window));
}
