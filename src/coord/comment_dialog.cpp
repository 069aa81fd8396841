/*
 * Asks for the test comment in a window of its own and returns 1 for Ok or 0 for Cancel. The
 * button handlers store the answer, and a nested event loop runs until one of them has done so.
 */
#include <memory>
#include <string>

#include "coord/coordinator.h"
#include "platform/ui/button.h"
#include "platform/ui/string_field.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "station/run_description.h"

int16_t ask_test_comment(std::string_view title) {
  set_test_field("Test Setup");
  auto dialog = std::make_unique<ui::Window>(ui::Region::at(16, 6, 48, 6), true);
  dialog->add(std::make_unique<ui::Border>());
  dialog->add(std::make_unique<ui::TitleBar>(std::string(title)));
  dialog->add(std::make_unique<ui::Prompt>(2, 0, 19, "Enter Test Comment:"));
  dialog->add(std::make_unique<ui::StringField>(ui::Region::at(2, 1, 42, 1), test_comment, test_comment_limit));

  // Negative means not answered yet. The handlers write to this local, so the dialog is destroyed
  // before the function returns.
  int16_t answer = -1;
  const auto answer_with = [&answer](int16_t value, const char* state) {
    // value and state are copied because answer_with has long returned when a button is pressed.
    return [&answer, value, state](ui::Component&, const ui::Event&, ui::EventCode code) {
      if (code == ui::event_select) {
        answer = value;
        set_state_field(state);
      }
      return code;
    };
  };
  dialog->add(std::make_unique<ui::PushButton>(9, 3, 10, "&Ok", ui::PushButton::Role::ok)).function =
      answer_with(1, "Done");
  dialog->add(std::make_unique<ui::PushButton>(29, 3, 10, "&Cancel", ui::PushButton::Role::cancel)).function =
      answer_with(0, "Aborted");

  ui::Window& shown = window_manager->add(std::move(dialog));
  ui::Event event;
  while (answer < 0) {
    event_manager->get(event, ui::Wait::yes);
    window_manager->dispatch(event);
  }
  window_manager->destroy(shown);
  return answer;
}
