#pragma once
// The main window: title bar and the menu bar with its four pull-downs.

#include "platform/ui/menu.h"
#include "platform/ui/window.h"

// Set once by build_main_window, beside main_window; empty before the
// screen is built and after it is destroyed.
extern ui::Handle<ui::MenuBar> menu_bar;

// Builds the main window in the current colour table and shows it.
void build_main_window();
