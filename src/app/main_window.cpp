#include "app/main_window.h"

#include "app/main_menu.h"
#include "screen/screen.h"
#include "station/version.h"

ui::Handle<ui::MenuBar> menu_bar;

void build_main_window() {
  auto window = std::make_unique<ui::Window>(ui::Region::at(1, 0, 80, 2), false);
  window->add(std::make_unique<ui::TitleBar>(version_line));
  menu_bar = window->add(std::make_unique<ui::MenuBar>());
  add_main_menu(*menu_bar);
  main_window = window_manager->add(std::move(window));
}
