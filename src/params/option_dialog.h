#pragma once
// What the five option dialogs share: a modal window with a border and a
// title, prompts beside their fields, and the Ok and Cancel buttons that
// end the parameter edit.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/ui/string_field.h"
#include "platform/ui/window.h"

class OptionDialog : public ui::Window {
 public:
  OptionDialog(ui::Region region, std::string title);
  // However it goes, the dialog gives back the lock its edit holds.
  ~OptionDialog() override;

 protected:
  // A right-aligned prompt.
  void add_prompt(int column, int row, int width, std::string text);
  // A field that edits a copy of the number, checked by the function when it is left.
  ui::StringField& add_number_field(ui::Region region, uint32_t value, std::size_t max_chars,
                                    ui::ComponentFunction function);
  // "&Ok" and "&Cancel", 10 wide, in one row.
  void add_buttons(int ok_column, int cancel_column, int row);
};

// Shows a dialog that begin_parameter_edit has opened the edit for.
void show_option_dialog(std::unique_ptr<OptionDialog> dialog);
