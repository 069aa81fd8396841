#pragma once
// A one-line window holding one read-only text field that fills it: the
// status line's four windows and the progress line below them.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/ui/string_field.h"
#include "platform/ui/window.h"

struct LineWindow {
  std::unique_ptr<ui::Window> window;
  ui::StringField& field;
};

// Built in the current colour table, in cells, not yet shown. The graphics
// display borders the window and sets the field one cell inside it; every
// text the program writes there still fits.
LineWindow build_line_window(int column, int row, int width, std::size_t kept, std::string_view text);
