#pragma once
// The menu functions that open the option dialogs. Each acts on the select
// code only: it takes the parameter lock and re-reads the parameter file
// (begin_parameter_edit), then shows its dialog with the values as read,
// and returns at once. A refused edit opens no dialog.

#include "platform/ui/component.h"

// For the item value: 1 raw_data_file, 2 batch_file, 3 stats_file.
ui::EventCode open_file_name_dialog(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode open_set_name_dialog(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode open_general_options_dialog(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode open_nic_options_dialog(ui::Component& item, const ui::Event& event, ui::EventCode code);
ui::EventCode open_io_options_dialog(ui::Component& item, const ui::Event& event, ui::EventCode code);
