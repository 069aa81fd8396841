/*
 * Writes a text file, opens it with Alt-H and a letter, and judges the viewer by the text in fixed
 * screen cells. Keys, clicks and wheel turns sent one at a time need a `pump()` before the screen
 * is read, while `press` is checked straight after it returns. The fixture dumps the screen before
 * the viewer opens, and closing must bring back exactly that dump.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/main_window.h"
#include "platform/ui/keys.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "screen/text_viewer.h"
#include "support/screen_fixture.h"

namespace {

namespace key = ui::key;

// The Help menu's viewer: frame at column 3, row 3, 75 x 15; text from
// (4, 5), 72 columns by 12 rows; the scroll bar in column 76; Close on row 17.
class Viewer : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    pump();
    start_screen_ = screen().dump();
  }
  // Adding 100 and dropping the first digit pads to two digits: 1 becomes "101", then "01". This
  // holds up to 99 lines; the 100th would read "00".
  std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(100 + i).substr(1) + "\r\n";
    return text;
  }
  std::string start_screen_;
};

TEST_F(Viewer, ReadMeOpensScrollsAndCloses) {
  write_file("README.TXT", numbered_lines(30));
  press({key::alt('h'), 'r'});
  EXPECT_EQ(text_at(37, 4, 7), "Read Me");
  EXPECT_EQ(text_at(4, 5, 8), "line 01 ");
  EXPECT_EQ(text_at(4, 16, 7), "line 12");
  EXPECT_EQ(text_at(76, 5, 1), "^");
  EXPECT_EQ(text_at(37, 17, 5), "Close");

  struct Step {
    const char* name;
    std::function<void()> act;
    std::string top_line;
  };
  const std::vector<Step> steps = {
      {"down", [this] { keys({key::down}); }, "line 02"},
      {"page down", [this] { keys({key::page_down}); }, "line 14"},
      {"end stops at the last page", [this] { keys({key::end}); }, "line 19"},
      {"down at the end stays", [this] { keys({key::down}); }, "line 19"},
      {"wheel up three", [this] { wheel(20, 10, -1); }, "line 16"},
      {"scroll bar up arrow", [this] { click(76, 5); }, "line 15"},
      {"scroll bar track above the middle pages up", [this] { click(76, 7); }, "line 03"},
      {"home", [this] { keys({key::home}); }, "line 01"},
  };
  for (const Step& step : steps) {
    step.act();
    pump();
    EXPECT_EQ(text_at(4, 5, 7), step.top_line) << step.name;
  }
  EXPECT_TRUE(press({key::alt('x')}) == false) << "Alt-X is no exit while the modal viewer is in front";
  press({key::enter});
  EXPECT_EQ(screen().dump(), start_screen_);
  EXPECT_TRUE(viewer_buffer.empty()) << "released once the window is gone";
}

TEST_F(Viewer, EscAndAltCCloseIt) {
  write_file("about.txt", "About Tessaron\n");
  for (dos::KeyCode close : {key::escape, key::alt('c')}) {
    press({key::alt('h'), 'a'});
    EXPECT_EQ(text_at(4, 5, 14), "About Tessaron");
    press({close});
    EXPECT_EQ(screen().dump(), start_screen_);
  }
}

// The Enter and a second select event are both given before the one `pump()`, so the second is
// handled when the viewer has already gone. It must not act on the main window behind it.
TEST_F(Viewer, TwoClosesInARowCloseOnlyTheViewer) {
  write_file("README.TXT", "text\n");
  press({key::alt('h'), 'r'});
  keys({key::enter});
  event_manager->put(ui::Event::of(ui::event_select));
  pump();
  EXPECT_TRUE(window_manager->shown(*main_window));
  EXPECT_EQ(screen().dump(), start_screen_);
}

// An empty file is no error: the window opens with its title and 12 blank rows, and scrolling with
// nothing to scroll must still leave it able to close.
TEST_F(Viewer, EmptyAboutOpensAnEmptyViewer) {
  write_file("about.txt", "");
  press({key::alt('h'), 'a'});
  EXPECT_EQ(text_at(38, 4, 5), "About");
  for (int row = 5; row <= 16; ++row) EXPECT_EQ(text_at(4, row, 72), std::string(72, ' ')) << row;
  press({key::down, key::page_down});
  press({key::enter});
  EXPECT_EQ(screen().dump(), start_screen_);
}

// Missing, or not a regular file: a FIFO must not hold the station in open().
TEST_F(Viewer, MissingOrNonRegularFileShowsUnableToOpenFile) {
  // Only `about.txt` exists, as a FIFO, so 'r' tests the missing file and 'a' the one that is not
  // regular.
  ASSERT_EQ(::mkfifo(temp_dir().file("about.txt").c_str(), 0644), 0);
  for (const char hot_key : {'r', 'a'}) {
    // The error message waits for its Ok inside `press`, so its text has to be checked from this
    // callback, which then pushes the Enter that lets `press` return.
    input().on_starved = [this] {
      input().on_starved = nullptr;
      EXPECT_EQ(text_at(9, 8, 19), "Unable to open file");
      EXPECT_EQ(text_at(34, 7, 13), "Error Message");
      input().push_key(key::enter);
    };
    press({key::alt('h'), hot_key});
    EXPECT_EQ(input().on_starved, nullptr) << "the error waited for its Ok";
    EXPECT_EQ(screen().dump(), start_screen_);
    EXPECT_EQ(current_message_window(), nullptr);
  }
}

// The "E" at index 65533 is the 65534th byte, the last one kept. Finding it at the end of the
// buffer shows that the cut is neither a byte early nor late.
TEST_F(Viewer, LongFilesShowTheirFirst65534Bytes) {
  std::string big(70000, 'x');
  big.replace(65533, 1, "E");
  write_file("README.TXT", big);
  press({key::alt('h'), 'r'});
  ASSERT_EQ(viewer_buffer.size(), viewer_limit);
  EXPECT_EQ(viewer_buffer.back(), 'E');
  press({key::end});
  EXPECT_EQ(text_at(4, 16, 15), std::string(13, 'x') + "E ") << "65534 = 910 full lines of 72 and 14 more";
}

// The 72 characters already fill the row, so the CR LF after them must not add an empty one:
// "next" belongs on row 6, not row 7.
TEST_F(Viewer, AFullWidthLineEndingInCrLfTakesOneRow) {
  write_file("README.TXT", std::string(72, 'w') + "\r\nnext\r\n");
  press({key::alt('h'), 'r'});
  EXPECT_EQ(text_at(4, 5, 72), std::string(72, 'w'));
  EXPECT_EQ(text_at(4, 6, 4), "next");
}

TEST_F(Viewer, BinaryBytesShowAsBlanks) {
  // The length 6 is given because the NUL would otherwise end the literal after "a". The tab takes
  // one cell like the other control bytes and is not expanded.
  write_file("README.TXT", std::string("a\0b\tc\x01", 6));
  press({key::alt('h'), 'r'});
  EXPECT_EQ(text_at(4, 5, 7), "a b c  ");
}

}  // namespace
