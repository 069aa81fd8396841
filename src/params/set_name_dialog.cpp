#include "params/option_dialog.h"
#include "params/option_dialogs.h"
#include "params/parameter_lock.h"
#include "station/parameter_record.h"

namespace {

// Set Name: the two fields edit user_name and lan_name in place, so every
// key typed changes the record; Cancel reads them back from the file.
class SetNameDialog : public OptionDialog {
 public:
  SetNameDialog() : OptionDialog(ui::Region::at(18, 6, 45, 6), "Set Name") {
    add_prompt(0, 0, 12, "User Name: ");
    add(std::make_unique<ui::StringField>(ui::Region::at(13, 0, 28, 1), test_parameters.user_name, name_limit));
    add_prompt(0, 1, 12, "LAN Name: ");
    add(std::make_unique<ui::StringField>(ui::Region::at(13, 1, 28, 1), test_parameters.lan_name, name_limit));
    add_buttons(6, 27, 3);
  }
};

}  // namespace

ui::EventCode open_set_name_dialog(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_select || begin_parameter_edit() == -1) return code;
  show_option_dialog(std::make_unique<SetNameDialog>());
  return code;
}
