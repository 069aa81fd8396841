/*
 * Builds the four pull-down menus from tables of text, value and function, and holds the functions
 * behind many of the items. An item function is called with the event code and acts only on the
 * select code; the functions here hand the code back unchanged in either case. The work itself
 * lies elsewhere: tests go to the coordinator, help texts to the text viewer, and quitting to the
 * event queue.
 */
#include "app/main_menu.h"

#include "coord/coordinator.h"
#include "coord/wait_mode.h"
#include "params/option_dialogs.h"
#include "results/statistics.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "screen/text_viewer.h"
#include "station/test_codes.h"

namespace {

// One row of a pull-down. The value is stored in the menu item, where a function shared by several
// items can read it to tell them apart.
struct ItemSpec {
  const char* text;  // nullptr: a separator
  int32_t value;
  ui::ComponentFunction function;
};

// Keeps the order of the rows. The bar takes ownership of the pull-down last, once it is filled.
void add_pull_down(ui::MenuBar& bar, const char* text, std::initializer_list<ItemSpec> items) {
  auto pull_down = std::make_unique<ui::PullDownItem>(text);
  for (const ItemSpec& item : items) {
    if (item.text == nullptr)
      pull_down->add(std::make_unique<ui::Separator>());
    else
      pull_down->add(std::make_unique<ui::PopUpItem>(item.text, item.value, item.function));
  }
  bar.add(std::move(pull_down));
}

// Shared by ReadMe and About. When no viewer comes back nothing is shown, and the code is returned
// all the same.
ui::EventCode show_viewer(const char* title, const char* file, ui::EventCode code) {
  if (code != ui::event_select) return code;
  if (auto viewer = open_text_viewer(title, file, 3, 3, 75, 15)) window_manager->add(std::move(viewer));
  return code;
}

// Performance items give their item value to the coordinator.
ui::EventCode coordinate(ui::Component& item, const ui::Event&, ui::EventCode code) {
  // The value is cast without a check, so items using this function must carry a number the
  // coordinator knows, as test_nic, test_io and test_stop do in the Performance menu.
  if (code == ui::event_select) coordinator_menu_action(static_cast<CoordinatorCommand>(item.value));
  return code;
}

// Its item value is 0: it names its command itself.
ui::EventCode batch_run_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) coordinator_menu_action(command_batch);
  return code;
}

ui::EventCode wait_mode_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) run_wait_mode();
  return code;
}

ui::EventCode statistics_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) {
    // Set before the work starts, so the field does not keep an older state during the run.
    set_state_field("Outputting Statistics File");
    // A refused or failed run keeps its "Aborted".
    if (produce_statistics() == 0) set_state_field("Done");
  }
  return code;
}

}  // namespace

ui::EventCode quit_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  // Quitting is only queued here, and at the end, so events already waiting come before it.
  if (code == ui::event_select) event_manager->put(ui::Event::of(ui::event_exit), ui::Where::end);
  return code;
}

ui::EventCode read_me_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  return show_viewer("Read Me", "README.TXT", code);
}

ui::EventCode about_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  return show_viewer("About", "about.txt", code);
}

void add_main_menu(ui::MenuBar& bar) {
  // Its null text is what add_pull_down recognises; value and function are not used.
  const ItemSpec separator{nullptr, 0, nullptr};
  // The three file items share one dialog function, which gets 1, 2 or 3 as the item's value.
  // Batch Run has 0 and therefore needs a function that names its command.
  add_pull_down(bar, " &File  ",
                {{"&Data File...", 1, open_file_name_dialog},
                 {"&Batch File...", 2, open_file_name_dialog},
                 {"S&tats File...", 3, open_file_name_dialog},
                 separator,
                 {"Batch &Run...", 0, batch_run_selected},
                 separator,
                 {"&Statistics", 0, statistics_selected},
                 separator,
                 {"&Quit", 0, quit_selected}});
  // Wait Mode does not go through coordinate, so its 0 is never taken for a coordinator command.
  add_pull_down(bar, " &Performance  ",
                {{"&NIC Test...", test_nic, coordinate},
                 {"&IO  Test...", test_io, coordinate},
                 separator,
                 {"&Wait Mode", 0, wait_mode_selected},
                 separator,
                 {"&Stop Loads", test_stop, coordinate}});
  add_pull_down(bar, " &Options  ",
                {{"&Set Name...", 0, open_set_name_dialog},
                 separator,
                 {"&General Test...", 0, open_general_options_dialog},
                 {"&NIC Options...", 1, open_nic_options_dialog},
                 {"&IO Options...", 2, open_io_options_dialog}});
  add_pull_down(bar, " &Help  ",
                {{"&ReadMe", 0, read_me_selected},
                 {"&About", 0, about_selected}});
}
