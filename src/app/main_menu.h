#pragma once
// The four pull-down menus and the function of every item.

#include "platform/ui/menu.h"

// Adds File, Performance, Options and Help, in that order.
void add_main_menu(ui::MenuBar& bar);

// The item functions; each acts on the select code and returns the code it got.
ui::EventCode quit_selected(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode read_me_selected(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode about_selected(ui::Component& item, const ui::Event& event, ui::EventCode code);
