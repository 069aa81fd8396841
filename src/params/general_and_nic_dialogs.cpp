/*
 * Builds the General and NIC option windows and opens them from the menu. Opening first takes the
 * parameter lock and re-reads the file, then constructs the dialog from the fresh record. Its
 * fields store accepted values in test_parameters as they are left; Ok writes the record out and
 * Cancel reads the file again.
 */
#include "params/option_dialog.h"
#include "params/option_dialogs.h"
#include "params/option_validators.h"
#include "params/parameter_lock.h"
#include "station/parameter_record.h"

namespace {

class GeneralOptionsDialog : public OptionDialog {
 public:
  GeneralOptionsDialog() : OptionDialog(ui::Region::at(21, 6, 38, 9), "General Test Options") {
    const TestParameters& p = test_parameters;
    add_prompt(0, 0, 26, "Test Length (min)  :");
    // The character limits fit the validators' upper ends: 4 for 9999 minutes, 2 for 99.
    add_number_field(ui::Region::at(27, 0, 7, 1), p.test_length_min, 4, validate_test_length);
    add_prompt(0, 1, 26, "Variance (sec)  :");
    add_number_field(ui::Region::at(27, 1, 5, 1), p.variance_sec, 2, validate_variance);
    add_prompt(0, 2, 26, "Blanking Interval (min) :");
    add_number_field(ui::Region::at(27, 2, 5, 1), p.blank_interval_min, 2, validate_blank_interval);
    add_prompt(0, 3, 19, "Common Path: ");
    // Unlike the numbers, an accepted path waits in new_common_path until Ok.
    add(std::make_unique<ui::StringField>(ui::Region::at(2, 4, 32, 1), std::string_view(p.common_path),
                                          common_path_limit))
        .function = validate_common_path;
    add_buttons(3, 24, 6);
  }
};

class NicOptionsDialog : public OptionDialog {
 public:
  NicOptionsDialog() : OptionDialog(ui::Region::at(20, 6, 40, 5), "NIC Test Options") {
    add_prompt(0, 0, 27, "NIC Block Size (bytes) : ");
    add_number_field(ui::Region::at(28, 0, 8, 1), test_parameters.nic_block_size, 5, validate_nic_block_size);
    add_buttons(3, 25, 2);
  }
};

}  // namespace

ui::EventCode open_general_options_dialog(ui::Component&, const ui::Event&, ui::EventCode code) {
  // The edit must begin before the dialog is made, because the constructor copies the record's
  // values into the fields.
  if (code != ui::event_select || begin_parameter_edit() == -1) return code;
  show_option_dialog(std::make_unique<GeneralOptionsDialog>());
  return code;
}

ui::EventCode open_nic_options_dialog(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_select || begin_parameter_edit() == -1) return code;
  show_option_dialog(std::make_unique<NicOptionsDialog>());
  return code;
}
