#pragma once
// Stored screens: the memory display's 80 x 25 cells, text and colour, kept
// under tests/golden/. TESSARON_RECORD_GOLDEN=1 writes them anew instead of
// comparing (see tests/golden/README.md).

#include <string>
#include <string_view>

#include "platform/ui/memory_display.h"

namespace testing_support {

// The screen as stored: a text section, a colour section (foreground and
// background as two hex digits per cell) and an underline section.
std::string golden_form(const ui::MemoryDisplay& display);

// Empty when the screen matches the stored one (or was recorded), else
// what differs, row by row.
std::string golden_difference(const ui::MemoryDisplay& display, std::string_view name);

}  // namespace testing_support
