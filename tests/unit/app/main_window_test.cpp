/*
 * Checks how focus, hot keys, mouse presses and close requests behave while a modal dialog lies
 * over the main window. A table gives each case its field entry, its input and the state expected
 * afterwards; one loop opens the dialog, queues the input, pumps it through the window manager and
 * compares. The callbacks of the field and the buttons, and the hook for waiting messages, write
 * to one shared list of calls, so their order is checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/ui/button.h"
#include "platform/ui/keys.h"
#include "platform/ui/string_field.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "support/screen_fixture.h"

namespace {

namespace key = ui::key;
using ui::Event;
using Role = ui::PushButton::Role;

// Text expected on the screen from this column and row on; its length decides how many cells are
// compared.
struct Shown {
  int column;
  int row;
  std::string text;
};

// One case of the table. The expectations describe the screen after all the input has been
// handled.
struct Row {
  const char* name;
  std::string entry;  // "bad" is rejected when the field is left
  std::vector<Event> input;
  std::vector<std::string> calls;
  std::string front;    // main, dialog or message
  std::string current;  // the top view's current component
  std::vector<Shown> shown;
  int closes = 0;  // close requests naming the dialog, queued after the input
};

// Both helpers take screen coordinates, not positions inside the dialog.
Event press_at(int column, int row) { return Event::mouse(ui::event_mouse_press, column, row); }
Event release_at(int column, int row) { return Event::mouse(ui::event_mouse_release, column, row); }

// A dialog as the option dialogs build them, over the program's screen: a
// field whose validator rejects "bad" with a waiting error message and a
// positioned event back to the field, and Ok and Cancel that close the
// dialog by a request naming it. The frame is at (10, 5), 40 x 7; the field
// at (13, 8); Ok at (16, 10); Cancel at (31, 10).
class ModalDialog : public ScreenFixture {
 protected:
  // Components are placed relative to the area inside the border and below the title bar. The
  // field's (2, 1) thus becomes column 10 + 1 + 2 = 13 and row 5 + 2 + 1 = 8 on the screen.
  void open_dialog(const std::string& entry) {
    text = entry;
    auto window = std::make_unique<ui::Window>(ui::Region::at(10, 5, 40, 7), true);
    window->add(std::make_unique<ui::Border>());
    window->add(std::make_unique<ui::TitleBar>("Options"));
    field = &window->add(std::make_unique<ui::StringField>(ui::Region::at(2, 1, 20, 1), text, 20));
    field->function = [this](ui::Component& c, const Event&, ui::EventCode code) {
      // Codes other than a leave pass through unchanged and are not recorded.
      if (code != ui::event_leave) return code;
      calls.push_back("field:-13");
      // Zero accepts the leave, and the -1 below rejects it. The call is recorded before the
      // decision, so both outcomes show up as "field:-13".
      if (text != "bad") return ui::EventCode{0};
      // The message waits for its answer, so the starved hook runs inside this call and its entry
      // follows the field's in the list.
      show_error_message("Entry out of range", 1, 0);
      Event back = Event::of(ui::event_make_current);
      back.region = c.window()->screen_region(c);
      // At the head, the event that returns the focus is handled before anything already waiting
      // in the queue.
      event_manager->put(back, ui::Where::head);
      return ui::EventCode{-1};
    };
    ok = &window->add(std::make_unique<ui::PushButton>(5, 3, 10, "&Ok", Role::ok));
    cancel = &window->add(std::make_unique<ui::PushButton>(20, 3, 10, "&Cancel", Role::cancel));
    for (auto [button, name] : {std::pair{ok, "ok"}, std::pair{cancel, "cancel"}})
      button->function = [this, name = std::string(name)](ui::Component& b, const Event&, ui::EventCode code) {
        calls.push_back(name + ":" + std::to_string(code));
        // The dialog is closed through the queue and not here, as destroying it now would take
        // away the button whose callback is still running.
        event_manager->put(Event::for_window(ui::event_close, *b.window()), ui::Where::head);
        return code;
      };
    dialog = window_manager->add(std::move(window));
  }

  // The handle gives null once the dialog is gone, so a closed dialog is not mistaken for the
  // front window.
  std::string front_name() const {
    const ui::Window* front = window_manager->front();
    if (front == main_window.get()) return "main";
    if (front == dialog.get()) return "dialog";
    if (front != nullptr && front == current_message_window()) return "message";
    return "other";
  }
  std::string current_name() const {
    const ui::Component* c = window_manager->top_view() ? window_manager->top_view()->current() : nullptr;
    // The dialog owns the three components, so their raw pointers mean nothing once it is closed;
    // the handle is tested before they are compared.
    if (!dialog || c == nullptr) return "";
    return c == field ? "field" : c == ok ? "ok" : c == cancel ? "cancel" : "other";
  }

  std::string text;
  std::vector<std::string> calls;
  ui::Handle<ui::Window> dialog;
  ui::StringField* field = nullptr;
  ui::PushButton* ok = nullptr;
  ui::PushButton* cancel = nullptr;
};

TEST_F(ModalDialog, ScriptedInputMovesFocusAndWindowsByTheModalRules) {
  // Row 6 held the dialog's title, so a fully blank row there shows that the dialog has gone from
  // the screen.
  const std::string closed_row(80, ' ');
  // Ok covers columns 16 to 25 of row 10 and Cancel 31 to 40, so presses at (20, 10) and (35, 10)
  // hit them, while a release at (40, 8) is outside both. Cases with "bad" and a recorded
  // "field:-13" are rejected leaves; Cancel and Esc close the dialog without asking the field.
  const std::vector<Row> rows = {
      {"an error message over the dialog comes in front and its Ok gives the focus back",
       "bad", {Event::key_press(key::tab)}, {"field:-13", "message:dialog behind it"}, "dialog", "field",
       {{26, 6, "Options"}, {13, 8, "bad "}, {0, 14, std::string(80, ' ')}}},
      {"Alt+F while the dialog is shown opens no menu", "good", {Event::key_press(key::alt('f'))}, {}, "dialog",
       "field", {{0, 3, std::string(80, ' ')}, {26, 6, "Options"}}},
      {"a rejected leave drops the Ok button's hot key", "bad", {Event::key_press(key::alt('o'))},
       {"field:-13", "message:dialog behind it"}, "dialog", "field", {{26, 6, "Options"}}},
      {"a rejected leave drops a press on the Ok button", "bad", {press_at(20, 10), release_at(20, 10)},
       {"field:-13", "message:dialog behind it"}, "dialog", "field", {{26, 6, "Options"}}},
      {"an accepted leave lets the hot key select Ok", "good", {Event::key_press(key::alt('o'))},
       {"field:-13", "ok:1002"}, "main", "", {{0, 6, closed_row}}},
      {"Esc acts as Cancel and asks no leave", "bad", {Event::key_press(key::escape)}, {"cancel:1002"}, "main", "",
       {{0, 6, closed_row}}},
      {"Cancel's hot key asks no leave", "bad", {Event::key_press(key::alt('c'))}, {"cancel:1002"}, "main", "",
       {{0, 6, closed_row}}},
      {"a press on Cancel asks no leave", "bad", {press_at(35, 10), release_at(35, 10)}, {"cancel:1002"}, "main", "",
       {{0, 6, closed_row}}},
      {"a close request for a window already gone closes nothing else", "good", {}, {}, "main", "",
       {{22, 0, "QX Dezo(tm) Tessaron(tm) Version 2.10"}, {1, 19, "ID: 001"}, {0, 6, closed_row}}, 2},
      {"a press on a button released outside it selects nothing", "good", {press_at(20, 10), release_at(40, 8)},
       {"field:-13"}, "dialog", "ok", {{26, 6, "Options"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Handles what is still queued, in the first case the start-up event from SetUp, before the
    // dialog opens.
    pump();
    open_dialog(row.entry);
    // Drops anything recorded while opening, so the list holds the effects of this case's input
    // alone.
    calls.clear();
    // Runs while the error message waits: it notes whether the message is in front with the dialog
    // still shown, then answers with Enter. Without that key the wait would have no input to end
    // it.
    input().on_starved = [this] {
      const bool in_front = window_manager->front() == current_message_window();
      const bool dialog_behind = window_manager->shown(*dialog);
      calls.push_back(std::string("message:") + (in_front && dialog_behind ? "dialog behind it" : "misplaced"));
      input().push_key(key::enter);
    };
    for (const Event& event : row.input) input().push_event(event);
    // Both requests are queued while the dialog still exists. The first closes it, and the second
    // then names a window that is gone and must not close the main window instead.
    for (int i = 0; i < row.closes; ++i) event_manager->put(Event::for_window(ui::event_close, *dialog));
    pump();
    input().on_starved = nullptr;
    EXPECT_EQ(calls, row.calls);
    EXPECT_EQ(front_name(), row.front);
    EXPECT_EQ(current_name(), row.current);
    if (row.current == "field") {
      EXPECT_TRUE(field->marked()) << "the first key typed replaces the entry";
    }
    for (const Shown& s : row.shown)
      EXPECT_EQ(text_at(s.column, s.row, static_cast<int>(s.text.size())), s.text) << s.row;
    // The cases share one screen, so a dialog left open must go before the next case opens its
    // own.
    if (dialog) window_manager->destroy(*dialog);
  }
}

}  // namespace
