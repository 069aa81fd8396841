/*
 * Puts input into the main screen's queue, lets pump() work it off, and compares the characters
 * and colours found at fixed cells. Positions are zero-based with the column first, on rows of 80
 * cells, so the numbers in the expectations pin down the screen layout itself. Queued keys and
 * clicks change nothing until pump() or the main loop takes them, which is why reads come after
 * it. Row 3 is blank while no pop-up is open, and several tests use that as the sign that a menu
 * has closed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "app/screen_build.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "support/screen_fixture.h"

namespace {

namespace key = ui::key;
using ui::Colour;
using ui::Ega;

class MainScreen : public ScreenFixture {};

TEST_F(MainScreen, StartScreenShowsTitleMenuBarAndStatusLine) {
  pump();
  EXPECT_EQ(text_at(22, 0, 37), "QX Dezo(tm) Tessaron(tm) Version 2.10");
  EXPECT_EQ(text_at(1, 1, 38), " File   Performance   Options   Help  ");
  EXPECT_EQ(text_at(1, 19, 23), "ID: 001 GROUP: MAINGRP ");
  EXPECT_EQ(text_at(24, 19, 14), "Test Station  ");
  EXPECT_EQ(text_at(39, 19, 22), "No Test Selected      ");
  EXPECT_EQ(text_at(61, 19, 18), "Waiting...        ");
  EXPECT_EQ(row_text(3), std::string(80, ' ')) << "nothing but the background between the windows";

  EXPECT_EQ(colour_at(22, 0), (Colour{Ega::white, Ega::blue}));
  EXPECT_EQ(colour_at(2, 1), (Colour{Ega::black, Ega::light_grey}));
  EXPECT_TRUE(screen().cell({2, 1}).underline) << "the F of File is its hot key";
  EXPECT_EQ(colour_at(30, 19), (Colour{Ega::black, Ega::light_grey}));
  EXPECT_EQ(colour_at(40, 10), (Colour{Ega::blue, Ega::blue}));
}

// Each field keeps fewer characters than its width and pads the rest with spaces. The 18-cell
// state field shows 16 characters, the 22-cell test field 20, and the 14-cell mode field 13, so
// "Batch Cmd 12345" becomes "Batch Cmd 123" and one space.
TEST_F(MainScreen, StatusFieldsCutTheirTexts) {
  struct Case {
    void (*set)(std::string_view);
    std::string text;
    int column;
    int width;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {set_state_field, "Outputting Statistics File", 61, 18, "Outputting Stati  "},
      {set_test_field, "I/O Throughput Test", 39, 22, "I/O Throughput Test   "},
      {set_test_field, "123456789012345678901", 39, 22, "12345678901234567890  "},
      {set_mode_field, "Batch Cmd 12345", 24, 14, "Batch Cmd 123 "},
  };
  for (const Case& c : cases) {
    c.set(c.text);
    EXPECT_EQ(text_at(c.column, 19, c.width), c.shown) << c.text;
  }
}

struct Shown {
  int column;
  int row;
  std::string text;
};

// One key sequence and the screen it should leave. An empty shown list means that only the
// highlight matters, and an unset current skips the colour check, as after Esc when no item is
// left to highlight.
struct MenuCase {
  const char* name;
  std::vector<dos::KeyCode> keys;
  std::vector<Shown> shown;
  std::optional<ui::Point> current;  // the highlighted item
};

TEST_F(MainScreen, MenusOpenAndMoveByKeys) {
  // The File items stand on rows 3, 4, 5, 7, 9 and 11 with separators between the groups. Three
  // downs from row 3 therefore pass 4 and 5 and land on 7, not 6, while one up from row 3 wraps to
  // 11.
  const std::vector<MenuCase> cases = {
      {"F10 opens File on its first item",
       {key::function(10)},
       {{3, 3, "Data File..."}, {3, 4, "Batch File..."}, {3, 5, "Stats File..."}, {1, 6, "+---------------+"},
        {3, 7, "Batch Run..."}, {3, 9, "Statistics"}, {3, 11, "Quit"}},
       ui::Point{3, 3}},
      {"down steps over a separator", {key::function(10), key::down, key::down, key::down}, {}, ui::Point{3, 7}},
      {"up from the first item wraps to Quit", {key::function(10), key::up}, {}, ui::Point{3, 11}},
      {"right opens Performance",
       {key::function(10), key::right},
       {{10, 3, "NIC Test..."}, {10, 4, "IO  Test..."}, {10, 6, "Wait Mode"}, {10, 8, "Stop Loads"}},
       ui::Point{10, 3}},
      {"left from File wraps to Help", {key::function(10), key::left}, {{34, 3, "ReadMe"}, {34, 4, "About"}}, ui::Point{34, 3}},
      {"Alt+O opens Options",
       {key::alt('o')},
       {{24, 3, "Set Name..."}, {24, 5, "General Test..."}, {24, 6, "NIC Options..."}, {24, 7, "IO Options..."}},
       ui::Point{24, 3}},
      {"Alt+P then down twice reaches Wait Mode", {key::alt('p'), key::down, key::down}, {}, ui::Point{10, 6}},
      {"Alt+H while File is open switches to Help", {key::alt('f'), key::alt('h')}, {{34, 3, "ReadMe"}}, ui::Point{34, 3}},
      {"Esc closes the pop-up", {key::alt('f'), key::escape}, {{0, 3, std::string(80, ' ')}}, std::nullopt},
  };
  for (const MenuCase& c : cases) {
    for (dos::KeyCode k : c.keys) input().push_key(k);
    pump();
    for (const Shown& s : c.shown)
      EXPECT_EQ(text_at(s.column, s.row, static_cast<int>(s.text.size())), s.text) << c.name;
    if (c.current) {
      EXPECT_EQ(colour_at(c.current->column, c.current->row), (Colour{Ega::white, Ega::black})) << c.name;
    }
    // Every case must start with no menu open. The check is an ASSERT because a pop-up left open
    // would take the next case's keys and make it fail for an unrelated reason.
    press({key::escape});
    ASSERT_EQ(row_text(3), std::string(80, ' ')) << c.name << ": the menu did not close";
  }
}

// press() gives true when its keys ask the program to end. F10 and up reach Quit by wrapping, so
// the second line depends on the same wrap that the menu cases check.
TEST_F(MainScreen, QuitAndAltXEndTheMainLoop) {
  EXPECT_TRUE(press({key::alt('f'), 'q'}));
  EXPECT_TRUE(press({key::function(10), key::up, key::enter}));
  EXPECT_TRUE(press({key::alt('x')}));
  // keys() only queues here, leaving the input for run_main_loop() itself to consume.
  keys({key::alt('f'), 'q'});
  run_main_loop();  // returns: the test would hang or throw otherwise
}

TEST_F(MainScreen, BreakKeyAndResizeRepaintWithoutEnding) {
  // Pumped once before the loop, so that the codes collected there come from the single key queued
  // in each round.
  pump();
  for (dos::KeyCode k : {key::ctrl_c, key::resize}) {
    keys({k});
    std::vector<ui::EventCode> codes = pump();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], ui::event_repaint);
    EXPECT_EQ(text_at(22, 0, 37), "QX Dezo(tm) Tessaron(tm) Version 2.10");
  }
}

TEST_F(MainScreen, MouseOpensMenusAndSelectsItems) {
  write_file("README.TXT", "first line of the read-me\n");
  click(33, 1);
  pump();
  EXPECT_EQ(text_at(34, 3, 6), "ReadMe");
  click(35, 3);
  pump();
  EXPECT_EQ(text_at(4, 5, 25), "first line of the read-me");
  click(10, 10);  // outside the modal viewer: ignored
  pump();
  EXPECT_EQ(text_at(4, 5, 25), "first line of the read-me");
  click(38, 17);  // Close, on the bottom border row
  pump();
  // Row 5 held the file's first line, so a blank row shows that the viewer is gone and the
  // background was repainted.
  EXPECT_EQ(row_text(5), std::string(80, ' '));
  EXPECT_EQ(text_at(22, 0, 37), "QX Dezo(tm) Tessaron(tm) Version 2.10");
}

TEST_F(MainScreen, ClickOutsideAnOpenMenuClosesIt) {
  click(2, 1);
  pump();
  EXPECT_EQ(text_at(3, 3, 12), "Data File...");
  // This cell lies outside both the menu bar and the File pop-up.
  click(60, 12);
  pump();
  EXPECT_EQ(row_text(3), std::string(80, ' '));
}

}  // namespace
