#pragma once
// The status line's fields; each keeps its own copy of the text.

#include <string_view>

void set_test_field(std::string_view text);   // at most 20 characters shown
void set_state_field(std::string_view text);  // at most 16 characters shown
void set_mode_field(std::string_view text);   // kept up to 13 characters
