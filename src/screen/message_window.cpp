/*
 * Lays out a titled message window, with an Ok button only if it waits.
 */
#include "screen/message_window.h"

#include "platform/ui/text_field.h"
#include "screen/messages.h"

MessageWindow::MessageWindow(std::string_view title, std::string_view text, int16_t wait)
    : ui::Window(ui::Region::at(8, 6, 65, 10), wait == wait_for_ok) {
  add(std::make_unique<ui::Border>());
  add(std::make_unique<ui::TitleBar>(std::string(title)));
  // The text takes rows 0 to 5, which leaves row 6 for a status note and row 7 for the button.
  add(std::make_unique<ui::TextField>(ui::Region::at(0, 0, 65, 6), text.substr(0, message_text_limit),
                                      ui::TextField::Storage::copy, ui::TextField::Bar::none));
  if (wait == wait_for_ok) add_message_ok_button(*this);
}
