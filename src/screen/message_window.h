#pragma once
// The message window: a text the operator can read, and an Ok button when it waits.

#include <cstdint>
#include <string_view>

#include "platform/ui/window.h"

inline constexpr std::size_t message_text_limit = 1024;

class MessageWindow : public ui::Window {
 public:
  MessageWindow(std::string_view title, std::string_view text, int16_t wait);
};
