#include <array>

#include "params/option_dialog.h"
#include "params/option_dialogs.h"
#include "params/option_validators.h"
#include "params/parameter_lock.h"
#include "station/parameter_record.h"
#include "station/result_file_names.h"

namespace {

// Enter Filename: one window kind for the three file names, remembering
// which one it edits.
class FileNameDialog : public OptionDialog {
 public:
  // A label names a file the coordinator writes, whose name is held to the rules of such files.
  FileNameDialog(std::string& file_name, std::string prompt, const char* label)
      : OptionDialog(ui::Region::at(20, 6, 40, 7), "Enter Filename"), file_name_(file_name), label_(label) {
    add(std::make_unique<ui::Prompt>(1, 1, 35, std::move(prompt)));
    field_ = &add(
        std::make_unique<ui::StringField>(ui::Region::at(13, 2, 15, 1), std::string_view(file_name), file_name_limit));
    field_->function = [this](ui::Component&, const ui::Event&, ui::EventCode code) { return store_file_name(code); };
    add_buttons(3, 25, 4);
  }

 private:
  // The parameter file keeps the name as one word among white-space
  // separated items: an empty name or one with a blank would shift every
  // item after it on reading.
  ui::EventCode store_file_name(ui::EventCode code) {
    if (code != ui::event_leave) return code;
    const std::string& entered = field_->text();
    if (entered.empty() || contains_blank(entered))
      return reject_entry(*field_, "A file name may not be empty or contain spaces.\nPlease re-enter.", file_name_);
    if (label_ != nullptr) {
      if (const std::string problem = result_file_problem(label_, entered); !problem.empty())
        return reject_entry(*field_, problem + "\nPlease re-enter.", file_name_);
    }
    file_name_ = entered;
    return code;
  }

  std::string& file_name_;
  const char* label_;
  ui::StringField* field_ = nullptr;
};

struct FileNameItem {
  std::string TestParameters::*file_name;
  const char* prompt;
  const char* label;  // none for the batch file, which may be anywhere
};

constexpr std::array<FileNameItem, 3> file_name_items{{
    {&TestParameters::raw_data_file, "Raw Data Output Filename:", "Data File"},
    {&TestParameters::batch_file, "Batch Filename:", nullptr},
    {&TestParameters::stats_file, "Statistics Output Filename:", "Stats File"},
}};

}  // namespace

ui::EventCode open_file_name_dialog(ui::Component& item, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_select || item.value < 1 || item.value > 3) return code;
  if (begin_parameter_edit() == -1) return code;
  const FileNameItem& chosen = file_name_items[static_cast<std::size_t>(item.value - 1)];
  show_option_dialog(
      std::make_unique<FileNameDialog>(test_parameters.*chosen.file_name, chosen.prompt, chosen.label));
  return code;
}
