/*
 * Gives the option dialogs their frame, field helpers and closing buttons. The buttons are tied to
 * the parameter edit, which must have begun before a dialog is shown, and the destructor ends
 * whatever is left of that edit.
 */
#include "params/option_dialog.h"

#include "params/parameter_lock.h"
#include "screen/screen.h"

OptionDialog::OptionDialog(ui::Region region, std::string title) : ui::Window(region, true) {
  add(std::make_unique<ui::Border>());
  add(std::make_unique<ui::TitleBar>(std::move(title)));
}

// After a successful Ok or Cancel the lock is already back, and this just drops a pending common
// path. When the dialog goes any other way, it releases the lock too.
OptionDialog::~OptionDialog() { abandon_parameter_edit(); }

void OptionDialog::add_prompt(int column, int row, int width, std::string text) {
  add(std::make_unique<ui::Prompt>(column, row, width, std::move(text), ui::Prompt::Align::right));
}

ui::StringField& OptionDialog::add_number_field(ui::Region region, uint32_t value, std::size_t max_chars,
                                                ui::ComponentFunction function) {
  auto& field = add(std::make_unique<ui::StringField>(region, std::to_string(value), max_chars));
  field.function = std::move(function);
  return field;
}

void OptionDialog::add_buttons(int ok_column, int cancel_column, int row) {
  using Role = ui::PushButton::Role;
  // Both functions queue the close request themselves, so a failed commit can leave the dialog
  // open.
  add(std::make_unique<ui::PushButton>(ok_column, row, 10, "&Ok", Role::ok)).function = commit_parameter_edit;
  add(std::make_unique<ui::PushButton>(cancel_column, row, 10, "&Cancel", Role::cancel)).function =
      cancel_parameter_edit;
}

// Ownership passes to the window manager.
void show_option_dialog(std::unique_ptr<OptionDialog> dialog) { window_manager->add(std::move(dialog)); }
