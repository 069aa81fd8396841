#include "shell/status_fields.h"

// Stand-in until the window toolkit lands.
void set_test_field(std::string_view) {}
void set_state_field(std::string_view) {}
void set_mode_field(std::string_view) {}
