/*
 * Builds the two-row window at the top of the screen, with a title bar and a filled menu bar. The
 * window manager must already exist, since it takes the window over; the handles serve for later
 * access.
 */
#include "shell/main_window.h"

#include "shell/main_menu.h"
#include "shell/screen.h"

ui::Handle<ui::Window> main_window;
ui::Handle<ui::MenuBar> menu_bar;

void build_main_window() {
  auto window = std::make_unique<ui::Window>(ui::Region::at(1, 0, 80, 2), false);
  window->add(std::make_unique<ui::TitleBar>(main_window_title));
  menu_bar = window->add(std::make_unique<ui::MenuBar>());
  add_main_menu(*menu_bar);
  main_window = window_manager->add(std::move(window));
}
