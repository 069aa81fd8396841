/*
 * Builds the I/O options window, whose two radio groups write straight into test_parameters while
 * its number fields store their values when left. The button callbacks also decide whether the R/W
 * Ratio field is enabled, from the two settings together. The constructor sends its opening
 * choices through the same callbacks, so the field must exist before them. Cancel undoes the radio
 * changes by re-reading the parameter file.
 */
#include "params/option_dialog.h"
#include "params/option_dialogs.h"
#include "params/option_validators.h"
#include "params/parameter_lock.h"
#include "station/parameter_record.h"
#include "platform/ui/radio.h"

namespace {

// I/O Throughput Test Options: its radio groups set the access order and
// the write mode at once, and the R/W Ratio field can be reached only when
// the test is random and writes.
class IoOptionsDialog : public OptionDialog {
 public:
  IoOptionsDialog() : OptionDialog(ui::Region::at(20, 3, 40, 14), "I/O Throughput Test Options") {
    // A reference, not a copy: the choices at the end of the constructor change the record it
    // reads.
    const TestParameters& p = test_parameters;
    // Each group gets its buttons before it joins the window, so the first one is current.
    auto order_group = std::make_unique<ui::GroupBox>(ui::Region::at(4, 0, 30, 3), "Test Type");
    // The button values equal the record's sequential setting: 0 for random, 1 for sequential.
    random_ = &add_radio(*order_group, 1, "&Random", 0, &IoOptionsDialog::select_access_order);
    sequential_ = &add_radio(*order_group, 2, "&Sequential", 1, &IoOptionsDialog::select_access_order);
    auto& order = add(std::move(order_group));
    auto writes_group = std::make_unique<ui::GroupBox>(ui::Region::at(4, 3, 30, 3), "Read / Write");
    // Here the values are the reverse of do_writes: 1 is read only and 0 does writes.
    // select_write_mode turns them round.
    read_only_ = &add_radio(*writes_group, 1, "R&ead Only", 1, &IoOptionsDialog::select_write_mode);
    do_writes_ = &add_radio(*writes_group, 2, "&Do Writes", 0, &IoOptionsDialog::select_write_mode);
    auto& writes = add(std::move(writes_group));
    add_prompt(0, 7, 26, "R/W Ratio : ");
    rw_ratio_ = &add_number_field(ui::Region::at(27, 7, 5, 1), p.rw_ratio, 2, validate_rw_ratio);
    add_prompt(0, 8, 26, "I/O File Size (Kb) : ");
    add_number_field(ui::Region::at(27, 8, 10, 1), p.io_file_size_kb, 7, validate_io_file_size);
    add_prompt(0, 9, 26, "I/O Block Size (b) : ");
    add_number_field(ui::Region::at(27, 9, 8, 1), p.io_block_size, 5, validate_io_block_size);
    add_buttons(5, 22, 11);
    // Choosing the buttons the record names also sets the field's state.
    const ui::Event opening = ui::Event::of(ui::event_drawn_current);
    // These come last because the callbacks use rw_ratio_. A setting other than 1 counts as 0 and
    // is stored back so: sequential 5 chooses Random and becomes 0.
    order.choose(p.sequential == 1 ? *sequential_ : *random_, opening);
    writes.choose(p.do_writes == 1 ? *do_writes_ : *read_only_, opening);
  }

 private:
  using Select = ui::EventCode (IoOptionsDialog::*)(const ui::Component&, ui::EventCode);

  // The callback holds this dialog and a member function, so both groups share one wiring. It
  // passes the event code back unchanged.
  ui::RadioButton& add_radio(ui::GroupBox& group, int row, const char* text, int32_t value, Select select) {
    auto& button = group.add(std::make_unique<ui::RadioButton>(1, row, 25, text, value));
    button.function = [this, select](ui::Component& c, const ui::Event&, ui::EventCode code) {
      return (this->*select)(c, code);
    };
    return button;
  }

  // The second code is the one the constructor's opening choices carry; without it they would
  // leave the ratio field's state unset.
  static bool selects(ui::EventCode code) { return code == ui::event_select || code == ui::event_drawn_current; }

  // Random with writes (sequential 0, do_writes 1) enables the field; the other three combinations
  // disable it. The stored ratio is kept either way.
  void update_rw_ratio() { rw_ratio_->set_enabled(test_parameters.sequential == 0 && test_parameters.do_writes == 1); }

  ui::EventCode select_access_order(const ui::Component& button, ui::EventCode code) {
    if (selects(code)) {
      test_parameters.sequential = button.value == 1 ? 1 : 0;
      update_rw_ratio();
    }
    return code;
  }

  ui::EventCode select_write_mode(const ui::Component& button, ui::EventCode code) {
    if (selects(code)) {
      // Read Only has value 1 and stores 0; Do Writes has value 0 and stores 1.
      test_parameters.do_writes = button.value == 0 ? 1 : 0;
      update_rw_ratio();
    }
    return code;
  }

  // Plain pointers to controls that the groups and the window own.
  ui::RadioButton* random_ = nullptr;
  ui::RadioButton* sequential_ = nullptr;
  ui::RadioButton* read_only_ = nullptr;
  ui::RadioButton* do_writes_ = nullptr;
  ui::StringField* rw_ratio_ = nullptr;
};

}  // namespace

ui::EventCode open_io_options_dialog(ui::Component&, const ui::Event&, ui::EventCode code) {
  // For other codes the test stops before begin_parameter_edit, so no lock is taken.
  if (code != ui::event_select || begin_parameter_edit() == -1) return code;
  show_option_dialog(std::make_unique<IoOptionsDialog>());
  return code;
}
