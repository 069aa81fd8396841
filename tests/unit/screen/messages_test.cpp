/*
 * Opens status, error and report messages on a test screen and checks what each leaves behind: the
 * cells of the screen, the current and the front window, and the flags message_open and
 * selected_test. A waiting message blocks inside its show call, so whatever is to happen meanwhile
 * must be set as the input's on_starved hook before that call. A non-waiting message returns at
 * once and the checks follow it. The adoption test changes the window by hand and calls pump
 * before it looks at the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/ui/keys.h"
#include "platform/ui/text_field.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "screen/wait_flags.h"
#include "support/screen_fixture.h"

namespace {

namespace key = ui::key;
using ui::Colour;
using ui::Ega;

// The message window: frame at column 8, row 6; text from (9, 8); Ok on row 15.
class Messages : public ScreenFixture {
 protected:
  // Runs `check` when the waiting message blocks for input, then acknowledges it with `keys`.
  void when_waiting(std::function<void()> check, std::vector<dos::KeyCode> acknowledge = {key::enter}) {
    // Holds the check and the keys by value, because the hook runs inside a later show call, after
    // this method has returned.
    input().on_starved = [this, check, acknowledge] {
      input().on_starved = nullptr;
      check();
      // The keys come after the check, since Ok would close the window the check looks at.
      for (dos::KeyCode k : acknowledge) input().push_key(k);
    };
  }
  bool no_message_on_screen() const {
    // Compares all 80 columns of each row, so a leftover beside the frame fails too.
    for (int row = 6; row <= 15; ++row)
      if (row_text(row) != std::string(80, ' ')) return false;
    return true;
  }
};

TEST_F(Messages, TwoNonWaitingMessagesLeaveOnlyTheSecond) {
  show_status_message("first message", 0);
  show_status_message("second message", 0);
  EXPECT_EQ(text_at(9, 8, 14), "second message");
  EXPECT_EQ(screen().dump().find("first message"), std::string::npos);
  EXPECT_EQ(text_at(33, 7, 14), "Status Message");
  EXPECT_EQ(window_manager->front(), current_message_window()) << "a status message stays the front window";
}

TEST_F(Messages, WaitingErrorAfterReportLeavesNoMessageWindowAfterOk) {
  show_report_window("Results", "the report", 0);
  EXPECT_EQ(colour_at(9, 8), (Colour{Ega::white, Ega::light_grey}));
  when_waiting([this] {
    EXPECT_EQ(screen().dump().find("the report"), std::string::npos);
    EXPECT_EQ(text_at(34, 7, 13), "Error Message");
    EXPECT_EQ(colour_at(34, 7), (Colour{Ega::light_red, Ega::dark_grey}));
    EXPECT_EQ(text_at(40, 15, 2), "Ok");
  });
  // The arguments 1, 0 mean wait for Ok, not fatal.
  show_error_message("it failed", 1, 0);
  EXPECT_EQ(current_message_window(), nullptr);
  EXPECT_EQ(message_open, 0);
  EXPECT_EQ(selected_test, 27) << "the Ok button tells wait mode, even outside it";
  EXPECT_TRUE(no_message_on_screen());
  EXPECT_EQ(window_manager->front(), main_window.get());
}

TEST_F(Messages, EveryWayOfSelectingOkEndsTheWait) {
  const std::vector<std::pair<const char*, std::vector<dos::KeyCode>>> ways = {
      {"Enter", {key::enter}}, {"Space", {' '}}, {"Esc", {key::escape}}, {"Alt+O", {key::alt('o')}}};
  for (const auto& [name, keys] : ways) {
    when_waiting([] {}, keys);
    show_status_message(name, 1);
    EXPECT_EQ(current_message_window(), nullptr) << name;
  }
  // Column 40 of row 15 is where the O of Ok is drawn. The click must come from the hook, as the
  // button exists only while the message waits.
  input().on_starved = [this] {
    input().on_starved = nullptr;
    click(40, 15);
  };
  show_status_message("by mouse", 1);
  EXPECT_EQ(current_message_window(), nullptr);
}

TEST_F(Messages, ExitRequestsWhileWaitingAreUsedUp) {
  // This hook stays installed, so a flag makes it feed its input once and do nothing if the input
  // runs dry again.
  input().on_starved = [this, first = true]() mutable {
    if (!first) return;
    first = false;
    event_manager->put(ui::Event::of(ui::event_exit));
    event_manager->put(ui::Event::key_press(key::alt('x')));
    input().push_key(key::enter);
  };
  show_status_message("hold on", 1);
  EXPECT_EQ(current_message_window(), nullptr);
  // pump returns the codes of the events still queued. An exit request that outlived the wait
  // would turn up here.
  for (ui::EventCode code : pump()) EXPECT_NE(code, ui::event_exit);
}

TEST_F(Messages, TextIsCutTo1024Characters) {
  std::string text(1024, 'a');
  text += "beyond";
  show_status_message(text, 0);
  const ui::TextField* field = nullptr;
  for (const auto& c : current_message_window()->components())
    if (auto* f = dynamic_cast<const ui::TextField*>(c.get())) field = f;
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), std::string(1024, 'a'));
}

TEST_F(Messages, TextIsCopied) {
  std::string buffer = "\nWarning: Problems with Parameter file\n";
  show_status_message(buffer, 0);
  // A window that kept a reference to the caller's buffer would now show X's.
  buffer.assign(buffer.size(), 'X');
  // The text is on row 9, as its leading line end leaves row 8 empty.
  EXPECT_EQ(text_at(9, 9, 37), "Warning: Problems with Parameter file");
}

// The text field is 65 wide, of which the border leaves 63 columns showing.
TEST_F(Messages, TextWrapsAtTheVisibleWidthAndLineEndsShowNothing) {
  struct Case {
    std::string text;
    std::string row8;
    std::string row9;
  };
  // 64 letters without a space break after 63, leaving one for row 9. In the second case 60 + 4
  // characters pass 63, so the whole word moves down. A \n\r or \r\n pair counts as one line end
  // and leaves no empty row.
  const std::vector<Case> cases = {
      {std::string(64, 'a'), std::string(63, 'a'), "a    "},
      {std::string(60, 'x') + " end", std::string(60, 'x') + "   ", "end  "},
      {"Batch group not selected.\n\rWaiting for end of test.", "Batch group not selected.", "Waiting"},
      {"first\r\nsecond", "first", "second"},
  };
  for (const Case& c : cases) {
    show_status_message(c.text, 0);
    EXPECT_EQ(text_at(9, 8, static_cast<int>(c.row8.size())), c.row8) << c.text;
    EXPECT_EQ(text_at(9, 9, static_cast<int>(c.row9.size())), c.row9) << c.text;
  }
}

TEST_F(Messages, FatalMessageEndsTheProgramWith255AfterOk) {
  // The statement runs in a child process, which can end without ending the tests. The child
  // prints the title to standard error because that is what the pattern is matched against.
  EXPECT_EXIT(
      {
        when_waiting([this] { std::fprintf(stderr, "title=%s\n", text_at(31, 7, 19).c_str()); });
        show_error_message("Insufficient memory. Unable to continue", 1, 1);
      },
      ::testing::ExitedWithCode(255), "title=Fatal Error Message");
}

TEST_F(Messages, NonWaitingErrorGivesTheMenusTheKeyboardAgain) {
  show_error_message("left on the screen", 0, 0);
  EXPECT_EQ(window_manager->front(), main_window.get());
  EXPECT_EQ(text_at(9, 8, 18), "left on the screen");
  // Alt+H opening its menu shows that the keys reach the main window although the message is still
  // displayed.
  press({key::alt('h')});
  EXPECT_EQ(text_at(34, 3, 6), "ReadMe");
}

TEST_F(Messages, WaitModeCanAdoptAShownMessage) {
  show_report_window("Result", "last result", 0);
  ui::Window* adopted = current_message_window();
  add_message_ok_button(*adopted);
  // The second call must leave the button row as one call does.
  add_message_ok_button(*adopted);
  window_manager->add(*adopted);
  pump();
  EXPECT_EQ(text_at(36, 15, 10), "    Ok    ");
  take_message_window_off_screen();
  pump();
  EXPECT_TRUE(no_message_on_screen());
  // Taken off the screen, the window is still the current message, so it can be put back.
  EXPECT_EQ(current_message_window(), adopted);
  put_message_window_on_screen();
  // Cleared so that the 27 below can come only from the select event.
  selected_test = 0;
  event_manager->put(ui::Event::of(ui::event_select));  // a key, as wait mode hands it on
  pump();
  EXPECT_EQ(selected_test, 27);
  EXPECT_EQ(message_open, 0);
  close_message_window();
  pump();
  EXPECT_TRUE(no_message_on_screen());
}

TEST_F(Messages, WithoutTheScreenMessagesGoToStandardError) {
  destroy_screen();
  ::testing::internal::CaptureStderr();
  // Asks to wait, yet must return by itself: without a screen there is no Ok to select.
  show_status_message("no screen yet", 1);
  set_test_field("ignored");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no screen yet\n");
  EXPECT_EXIT(show_error_message("fatal before the screen", 1, 1), ::testing::ExitedWithCode(255),
              "fatal before the screen");
}

}  // namespace
