#pragma once
// The program icon of the graphics display: a 32 x 32 picture in the 16
// colours, shown in the icon window and by the blanker.

#include <memory>
#include <string>

#include "platform/ui/icon.h"

extern const ui::IconImage program_icon;

// The pixels a titled icon takes.
inline constexpr int titled_icon_width = 56;
inline constexpr int titled_icon_height = 48;

// An instance of the icon at the client area's corner; selecting it sets `wake_request`.
std::unique_ptr<ui::Icon> make_program_icon(std::string title);
