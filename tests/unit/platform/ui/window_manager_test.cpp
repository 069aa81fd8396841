/*
 * Runs the windowing toolkit against an in-memory display, with scripted input in place of a user.
 * A test builds a window, hands it to the window manager, queues keys or events and lets press()
 * dispatch them until the queue is empty. It then checks what that left behind: edited strings,
 * recorded component calls, dispatch codes and the characters on the display. The last test needs
 * no windows and counts the rows a display sends on each flush.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_manager.h"
#include "platform/ui/keys.h"
#include "platform/ui/memory_display.h"
#include "platform/ui/radio.h"
#include "platform/ui/string_field.h"
#include "platform/ui/window_manager.h"

namespace {

namespace key = ui::key;
using ui::Event;
using ui::EventCode;
using Role = ui::PushButton::Role;

// The toolkit alone, without the program's screen.
class Toolkit : public ::testing::Test {
 protected:
  // The capacity of 100 is what the queue test fills up. Both devices are added here, so scripted
  // keys and pointer events can reach the queue.
  Toolkit() : events(display, 100), windows(display, events) {
    events.add_device(std::make_unique<ui::KeyboardDevice>());
    events.add_device(std::make_unique<ui::MouseDevice>());
  }

  // Pushes all the keys first, then dispatches until get() finds nothing, which also drains events
  // a test queued itself. press({}) therefore just runs the queue. Codes pile up over several
  // calls, so codes.back() is the answer to the last event dispatched.
  void press(std::initializer_list<dos::KeyCode> keys) {
    for (dos::KeyCode k : keys) display.input().push_key(k);
    Event event;
    while (events.get(event, ui::Wait::no)) codes.push_back(windows.dispatch(event));
  }
  // Records each call of a component function.
  ui::ComponentFunction recorder(std::string name) {
    // The name is copied into the closure, but calls is reached through this, so the function is
    // for components used within one test. It hands back the code it was given, so recording does
    // not change the answer.
    return [this, name](ui::Component&, const Event&, EventCode code) {
      calls.push_back(name + ":" + std::to_string(code));
      return code;
    };
  }

  // The order of these three matters: events is built from display, and windows from both.
  ui::MemoryDisplay display;
  ui::EventManager events;
  ui::WindowManager windows;
  std::vector<std::string> calls;
  std::vector<EventCode> codes;
};

// The shape of a comment dialog: prompt, a 40-character field edited in place, Ok and Cancel.
TEST_F(Toolkit, DialogFieldEditsInPlaceAndButtonsAnswer) {
  std::string comment = "old comment";
  auto dialog = std::make_unique<ui::Window>(ui::Region::at(16, 6, 48, 6), true);
  dialog->add(std::make_unique<ui::Border>());
  dialog->add(std::make_unique<ui::TitleBar>("Test Comment"));
  dialog->add(std::make_unique<ui::Prompt>(2, 0, 20, "Enter Test Comment:"));
  // add() returns a reference to the component, and the test keeps using it after the window has
  // moved to the manager.
  auto& field = dialog->add(std::make_unique<ui::StringField>(ui::Region::at(2, 1, 42, 1), comment, 40));
  field.function = recorder("field");
  dialog->add(std::make_unique<ui::PushButton>(9, 3, 10, "&Ok", Role::ok)).function = recorder("ok");
  dialog->add(std::make_unique<ui::PushButton>(29, 3, 10, "&Cancel", Role::cancel)).function = recorder("cancel");
  windows.add(std::move(dialog));

  EXPECT_TRUE(field.marked()) << "current from the start, its text marked";
  // Column 19 is the window's 16, 1 for the border and the field's 2. Row 9 is the window's 6, one
  // row each for border and title bar, and the field's 1.
  EXPECT_EQ(display.text_at(19, 9, 11), "old comment");
  // The cursor stands behind the 11 characters: 19 + 11 = 30.
  EXPECT_EQ(display.cursor(), (ui::Point{30, 9}));

  press({'n', 'e', 'w'});
  EXPECT_EQ(comment, "new") << "the first key replaced the marked text";
  // Backspace leaves "ne", left moves between the two letters, and the i is inserted there rather
  // than written over the e.
  press({key::backspace, key::left, 'i'});
  EXPECT_EQ(comment, "nie");
  // Three characters are there already, so 37 of the 50 fit and the other 13 are dropped.
  for (int i = 0; i < 50; ++i) press({'z'});
  EXPECT_EQ(comment.size(), 40u) << "typing stops at the limit";

  press({key::tab});
  // The whole list is compared, so this also shows that typing never called the field's function.
  EXPECT_EQ(calls, (std::vector<std::string>{"field:-13"})) << "leaving the field sends the leave code";
  press({key::enter});
  EXPECT_EQ(calls.back(), "ok:1002");
  // Ok is still current here; Escape finds the button with the cancel role all the same.
  press({key::escape});
  EXPECT_EQ(calls.back(), "cancel:1002");
  press({key::alt('o')});
  EXPECT_EQ(calls.back(), "ok:1002");
  press({key::alt('x')});
  EXPECT_NE(codes.back(), ui::event_exit) << "no exit while a modal window is in front";
}

TEST_F(Toolkit, PositionedEventMakesAFieldCurrentAgainWithItsTextMarked) {
  std::string first = "111", second = "222";
  auto window = std::make_unique<ui::Window>(ui::Region::at(10, 5, 30, 6), true);
  auto& a = window->add(std::make_unique<ui::StringField>(ui::Region::at(0, 0, 10, 1), first, 5));
  window->add(std::make_unique<ui::StringField>(ui::Region::at(0, 1, 10, 1), second, 5));
  ui::Window& shown = windows.add(std::move(window));
  press({key::tab});
  ASSERT_NE(shown.current(), &a);
  // The event names its component by place, not by pointer, so the region must be in screen
  // coordinates. Had the text not been marked again, the 9 would have joined the 111 instead of
  // replacing it.
  Event back = Event::of(ui::event_make_current);
  back.region = shown.screen_region(a);
  events.put(back, ui::Where::head);
  press({'9'});
  EXPECT_EQ(first, "9");
}

TEST_F(Toolkit, RadioGroupIsOneStopAndArrowsMoveItsSelection) {
  auto window = std::make_unique<ui::Window>(ui::Region::at(20, 3, 40, 10), true);
  auto box = std::make_unique<ui::GroupBox>(ui::Region::at(4, 0, 30, 3), "Test Type");
  auto& random = box->add(std::make_unique<ui::RadioButton>(1, 1, 25, "&Random", 0));
  auto& sequential = box->add(std::make_unique<ui::RadioButton>(1, 2, 25, "&Sequential", 1));
  auto& group = window->add(std::move(box));
  random.function = recorder("random");
  sequential.function = recorder("sequential");
  auto& ok = window->add(std::make_unique<ui::PushButton>(5, 6, 10, "&Ok"));
  ui::Window& shown = windows.add(std::move(window));
  // Starts from the last button so that down has to wrap. The calls are cleared afterwards, so the
  // next comparison sees only what the down key caused.
  group.choose(sequential, Event::of(0));
  calls.clear();

  press({key::down});
  EXPECT_EQ(group.selected(), &random) << "down from the last wraps to the first";
  // The newly chosen button gets two calls in this order; the one that loses the selection gets
  // none.
  EXPECT_EQ(calls, (std::vector<std::string>{"random:-204", "random:1002"}));
  press({key::tab});
  EXPECT_EQ(shown.current(), &ok) << "the group is one Tab stop";
  // Ok is current at this point, so the shortcut reaches a button inside the group from outside
  // it.
  press({key::alt('s')});
  EXPECT_EQ(group.selected(), &sequential);
  sequential.set_enabled(false);
  press({key::up});
  EXPECT_EQ(group.selected(), &random) << "a disabled button is stepped over";
  EXPECT_EQ(display.text_at(25, 4, 12), "(*) Random  ");
}

// Two boxes one below the other: the first box's bottom line is the second
// box's top, joined to the sides; the second closes on the row below it.
TEST_F(Toolkit, StackedGroupBoxesShareOneLine) {
  auto window = std::make_unique<ui::Window>(ui::Region::at(20, 3, 40, 10), true);
  // Each region covers three rows, the top line and two buttons. The bottom line falls on the row
  // after it, which for the first box is row 3, where the second begins.
  for (int top : {0, 3}) {
    auto box = std::make_unique<ui::GroupBox>(ui::Region::at(4, top, 30, 3), top == 0 ? "Test Type" : "Read / Write");
    box->add(std::make_unique<ui::RadioButton>(1, 1, 25, "&One", 0));
    box->add(std::make_unique<ui::RadioButton>(1, 2, 25, "&Two", 1));
    window->add(std::move(box));
  }
  windows.add(std::move(window));
  // Column 24 is 20 + 4, the left side of both boxes, and 53 is 24 + 30 - 1, the right side. Rows
  // 3, 6 and 9 are the window's row 3 plus 0, 3 and 6.
  const auto glyphs = [&](int row) { return std::pair{display.cell({24, row}).glyph, display.cell({53, row}).glyph}; };
  EXPECT_EQ(glyphs(3), std::pair(char32_t{ui::glyph_top_left}, char32_t{ui::glyph_top_right}));
  EXPECT_EQ(glyphs(6), std::pair(char32_t{ui::glyph_tee_left}, char32_t{ui::glyph_tee_right}));
  EXPECT_EQ(glyphs(9), std::pair(char32_t{ui::glyph_bottom_left}, char32_t{ui::glyph_bottom_right}));
  EXPECT_EQ(display.text_at(24, 6, 17), "+- Read / Write -");
  EXPECT_EQ(display.text_at(24, 8, 10), "|( ) Two  ");
}

TEST_F(Toolkit, EventQueueHoldsAHundredAtHeadOrEnd) {
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(events.put(Event::of(i)));
  EXPECT_FALSE(events.put(Event::of(500))) << "the 101st is refused";
  // Putting at the head does not push out an event at the end when the queue is full.
  EXPECT_FALSE(events.put(Event::of(501), ui::Where::head));
  Event event;
  while (events.get(event, ui::Wait::no)) {
  }
  events.put(Event::of(1));
  events.put(Event::of(2), ui::Where::head);
  // The key is still in the input while two events are queued, and it comes out after both.
  display.input().push_key('k');
  ASSERT_TRUE(events.get(event, ui::Wait::no));
  EXPECT_EQ(event.type, 2);
  ASSERT_TRUE(events.get(event, ui::Wait::no));
  EXPECT_EQ(event.type, 1);
  ASSERT_TRUE(events.get(event, ui::Wait::no));
  EXPECT_EQ(event.key, 'k');
  EXPECT_FALSE(events.get(event, ui::Wait::no));
  EXPECT_FALSE(events.get_within(event, 0));
}

TEST_F(Toolkit, KeysWaitingForALoadAreNotStolenByPointerEvents) {
  display.input().push_event(Event::mouse(ui::event_mouse_press, 1, 1));
  display.input().push_key(key::escape);
  // The pointer event was pushed first, so poll() has to look past it to report the key.
  ASSERT_TRUE(display.input().poll());
  EXPECT_EQ(display.input().take(), key::escape);
  EXPECT_FALSE(display.input().poll()) << "the pointer event is no key";
}

TEST_F(Toolkit, ComponentTakesUpANewRegion) {
  auto blanker = std::make_unique<ui::Window>(ui::Region::at(0, 0, 640, 480), true);
  auto& button = blanker->add(std::make_unique<ui::PushButton>(35, 15, 10, "Tessaron"));
  ui::Window& shown = windows.add(std::move(blanker));
  // The window has no border, so its coordinates are the screen's. Eight letters centred in a
  // width of 10 leave one blank, hence column 36 for a button at 35.
  EXPECT_EQ(display.text_at(36, 15, 8), "Tessaron");
  button.store_region(ui::Region::at(3, 4, 10, 1));
  EXPECT_EQ(button.region(), ui::Region::at(35, 15, 10, 1)) << "stored, not yet taken up";
  button.event(Event::of(ui::event_new_region));
  shown.add(button);
  events.put(Event::of(ui::event_repaint));
  press({});
  EXPECT_EQ(display.text_at(4, 4, 8), "Tessaron");
  EXPECT_EQ(display.text_at(36, 15, 8), "        ");
}

TEST_F(Toolkit, CloseRequestDestroysTheFrontWindowAndNoWindowIsMinus3) {
  windows.add(std::make_unique<ui::Window>(ui::Region::at(0, 0, 10, 2), false));
  windows.add(std::make_unique<ui::Window>(ui::Region::at(5, 5, 10, 2), true));
  events.put(Event::of(ui::event_close));
  press({});
  EXPECT_EQ(codes.back(), ui::event_close);
  // The window added last was in front, so the first close leaves the earlier one.
  EXPECT_EQ(windows.front()->region(), ui::Region::at(0, 0, 10, 2));
  events.put(Event::of(ui::event_close));
  press({});
  // Closing the only window left answers with this code instead of event_close.
  EXPECT_EQ(codes.back(), ui::event_no_window);
}

// A display that counts the rows each flush sends.
class CountingDisplay : public ui::Display {
 public:
  // 80 columns by 25 rows: the counts of 25 and the write to column 90 below depend on this size.
  CountingDisplay() : Display(80, 25, true) {}
  ui::ScriptedInput& input() override { return input_; }
  int rows_sent = 0;

 protected:
  void send_row(int, const ui::Cell*, int) override { ++rows_sent; }
  void present(std::optional<ui::Point>, bool) override {}

 private:
  ui::ScriptedInput input_;
};

TEST(Display, FlushSendsOnlyChangedRowsUntilInvalidated) {
  CountingDisplay display;
  display.flush();
  EXPECT_EQ(display.rows_sent, 25);
  display.rows_sent = 0;
  display.write_cell({3, 7}, ui::Cell{U'x', {}, false});
  display.write_cell({4, 7}, ui::Cell{U'y', {}, false});
  // Column 90 is beyond the right edge and is dropped. If it wrapped to column 10 of row 8, the
  // flush would send two rows, not one.
  display.write_cell({90, 7}, ui::Cell{U'z', {}, false});
  display.flush();
  EXPECT_EQ(display.rows_sent, 1);
  display.rows_sent = 0;
  display.write_cell({3, 7}, ui::Cell{U'x', {}, false});
  display.flush();
  EXPECT_EQ(display.rows_sent, 0) << "an unchanged cell is no damage";
  display.invalidate();
  display.flush();
  EXPECT_EQ(display.rows_sent, 25);
}

}  // namespace
