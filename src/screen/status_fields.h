#pragma once
// The status line's fields; each keeps its own copy of the text.

#include <string_view>

#include "platform/ui/string_field.h"

// Set by build_status_line; owned by the window manager. Before the screen
// exists and after it is gone they are empty and the setters do nothing.
extern ui::Handle<ui::StringField> id_field;
extern ui::Handle<ui::StringField> mode_field;
extern ui::Handle<ui::StringField> test_field;
extern ui::Handle<ui::StringField> state_field;

void set_test_field(std::string_view text);   // at most 20 characters shown
void set_state_field(std::string_view text);  // at most 16 characters shown
void set_mode_field(std::string_view text);   // kept up to 13 characters

// The four one-line windows in row 19, built in the current colour table and shown.
void build_status_line();
