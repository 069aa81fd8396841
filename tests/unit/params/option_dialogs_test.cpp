/*
 * Drives the option dialogs by keys and mouse events and follows an entry from the field on the
 * screen, through the shared test_parameters and new_common_path, to qxlparms.cfg on disk. Opening
 * a dialog takes the lock file fileopt.sem and reads the parameter file again. Leaving a number,
 * path or file name field checks and stores its entry. Ok then writes the file, while Cancel or
 * Esc reads it back, and either releases the lock once it succeeds. Messages collect in
 * acknowledged, so a test with several rounds clears it in between, or an earlier message would
 * count in a later round.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "params/option_validators.h"
#include "platform/ui/button.h"
#include "platform/ui/keys.h"
#include "platform/ui/string_field.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "support/faulty_files.h"
#include "support/parameter_text.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace key = ui::key;

// Shown both when a dialog is opened and when Ok has to take the lock again, so the two tests that
// provoke it share one text.
const std::string lock_message = "Unable to modify these options while another station\n is accessing parameter file";

// The exact bytes expected after an Ok that changed nothing but the test length or the common
// path; the other lines keep the defaults of parameter_text. It also serves as the starting file,
// so writing it back unchanged gives equal bytes.
std::string full_file(const std::string& common_path, uint16_t test_length = 1) {
  return parameter_text({.test_length_min = std::to_string(test_length), .common_path = common_path});
}

// What a move of the common path leaves in the old directory. It has the line layout of a full
// file, so a reader takes "This parameter file" as the user name and finds the new common path on
// the twelfth line, after two lines of text and nine of "1".
std::string place_holder(const std::string& common_path) {
  return "This parameter file\r\nis a place-holder\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n" + common_path +
         "\r\nN/A\r\nN/A\r\nN/A\r\nQX Dezo(tm) Tessaron(tm) Version 2.10\r\n";
}

// Binary mode keeps the "\r\n" line ends, which the comparisons need. A file that cannot be opened
// gives an empty string, which then fails the comparison with a full file.
std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The option dialogs over a station whose common path is the fixture's
// directory; its parameter file holds the initial values.
class OptionDialogs : public StationFixture {
 protected:
  // The file has to be there before the read, which fills test_parameters from it. "?" in
  // new_common_path stands for no move pending; setting it here keeps a path left by an earlier
  // test from being acted on at the next Ok.
  void SetUp() override {
    StationFixture::SetUp();
    write_file("qxlparms.cfg", full_file(directory()));
    ASSERT_EQ(read_parameter_file(), 0);
    new_common_path = "?";
    pump();
  }

  // The dialog in front, or nullptr when none is open.
  ui::Window* dialog() const {
    // A message window may lie on top, so it is ruled out by identity; otherwise a message shown
    // with no dialog behind it would pass for an open dialog.
    ui::Window* top = window_manager->top_view();
    return top != nullptr && top->modal() && top != current_message_window() ? top : nullptr;
  }
  // Gives nullptr as well when the focus is on a button or another component that is no string
  // field, so tests assert on it before they read its text.
  ui::StringField* current_field() const {
    return dialog() ? dynamic_cast<ui::StringField*>(dialog()->current()) : nullptr;
  }
  // Types over the current field's marked text and leaves it by Tab.
  void enter(const std::string& text) {
    // Typing replaces the old value only while the field's text is marked, as it is when the focus
    // has just arrived or an entry was refused.
    type(text);
    press({key::tab});
  }
  // Drops the titles and keeps the order shown, so one comparison checks the texts, their number
  // and their sequence.
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& [title, text] : acknowledged) texts.push_back(text);
    return texts;
  }
};

// Leading blanks and a sign are taken, reading stops at the first character that is no digit, and
// no digits at all give 0. The result is then cut to the width of the type: 65537 - 65536 = 1 in
// 16 bits, and -1 becomes the largest value of either type. The range checks of the fields see
// only this converted number.
TEST_F(OptionDialogs, NumbersConvertAsTheDosRunTimeDidAndWrap) {
  EXPECT_EQ(entered_number<uint16_t>("  12abc"), 12u);
  EXPECT_EQ(entered_number<uint16_t>("abc"), 0u);
  EXPECT_EQ(entered_number<uint16_t>("+7"), 7u);
  EXPECT_EQ(entered_number<uint16_t>("-1"), 65535u);
  EXPECT_EQ(entered_number<uint32_t>("-1"), 4294967295u);
  EXPECT_EQ(entered_number<uint16_t>("65537"), 1u);
}

// Values the fields' limits keep out are refused all the same.
TEST_F(OptionDialogs, ValidatorsRejectWhatTheFieldCouldNotHold) {
  // A value other than the default, so that "9" in the field afterwards can only have come from
  // the record.
  test_parameters.test_length_min = 9;
  // Ten characters wide, unlike the dialog's own field, which would cut "10000" to "1000" before
  // the validator saw it.
  ui::StringField field(ui::Region::at(0, 0, 10, 1), std::string_view("10000"), 10);
  // -1 is the refusal. The validator also shows the message and puts the stored value back into
  // the field, which is why the text is compared next.
  EXPECT_EQ(validate_test_length(field, ui::Event::of(ui::event_leave), ui::event_leave), -1);
  EXPECT_EQ(field.text(), "9");
  EXPECT_EQ(messages(),
            std::vector<std::string>{"The Test Length must be between 1 and 9999 minutes.\nPlease re-enter."});
  EXPECT_EQ(validate_test_length(field, ui::Event::of(ui::event_select), ui::event_select), ui::event_select)
      << "only the leave code is checked";
}

// One row of the table below. Exactly one of field32 and field16 is set, and it selects the member
// of the record to read. An empty message marks a row that must be accepted; in the other rows
// stored is not looked at, because the old value has to remain.
struct Entry {
  const char* name;
  std::vector<dos::KeyCode> to_field;  // from the menu bar to the field
  std::string text;
  uint32_t TestParameters::*field32;
  uint16_t TestParameters::*field16;
  uint32_t stored;      // when accepted
  std::string message;  // when rejected
};

// Tries the edges of the ranges through the real dialogs, so the field's length limit, the
// conversion and the validator act together. "-1" as test length becomes 65535 and fails the limit
// of 9999, while "10000" loses its last digit in the field and passes as 1000.
TEST_F(OptionDialogs, EachNumericFieldKeepsItsRange) {
  const std::vector<dos::KeyCode> general = {key::alt('o'), 'g'};
  const std::vector<dos::KeyCode> nic = {key::alt('o'), 'n'};
  const std::vector<dos::KeyCode> io_size = {key::alt('o'), 'i', key::tab, key::tab};
  const std::vector<dos::KeyCode> io_block = {key::alt('o'), 'i', key::tab, key::tab, key::tab};
  // Alt-R chooses random access first: the ratio field is skipped while access is sequential, and
  // the two Tabs would then end on another field.
  const std::vector<dos::KeyCode> rw_ratio = {key::alt('o'), 'i', key::alt('r'), key::tab, key::tab};
  const std::string length = "The Test Length must be between 1 and 9999 minutes.\nPlease re-enter.";
  const std::string nic_size = "The NIC Block Size must be between 1 and 65532 bytes.\nPlease re-enter.";
  const std::string file_size = "The I/O File Size must be between 1 and 2097152 Kbytes.\nPlease re-enter.";
  using P = TestParameters;
  const std::vector<Entry> entries = {
      {"test length 1", general, "1", nullptr, &P::test_length_min, 1, ""},
      {"test length 9999", general, "9999", nullptr, &P::test_length_min, 9999, ""},
      {"test length 0", general, "0", nullptr, &P::test_length_min, 0, length},
      {"test length 10000 is cut to 1000 by the field's limit", general, "10000", nullptr, &P::test_length_min,
       1000, ""},
      {"abc reads as 0", general, "abc", nullptr, &P::test_length_min, 0, length},
      {"12abc reads as 12", general, "12abc", nullptr, &P::test_length_min, 12, ""},
      {"-1 wraps to 65535", general, "-1", nullptr, &P::test_length_min, 0, length},
      {"variance 99", {key::alt('o'), 'g', key::tab}, "99", nullptr, &P::variance_sec, 99, ""},
      {"blanking 0", {key::alt('o'), 'g', key::tab, key::tab}, "0", nullptr, &P::blank_interval_min, 0,
       "The Screen Blanking Interval must be between 1 and 99 minutes.\nPlease re-enter."},
      {"NIC block 65532", nic, "65532", &P::nic_block_size, nullptr, 65532, ""},
      {"NIC block 65533", nic, "65533", &P::nic_block_size, nullptr, 4096, nic_size},
      {"NIC block -1 wraps to 32 bits", nic, "-1", &P::nic_block_size, nullptr, 4096, nic_size},
      {"file size 2097152", io_size, "2097152", &P::io_file_size_kb, nullptr, 2097152, ""},
      {"file size 2097153", io_size, "2097153", &P::io_file_size_kb, nullptr, 512, file_size},
      {"I/O block 65533", io_block, "65533", &P::io_block_size, nullptr, 1,
       "The I/O Block Size must be between 1 and 65532 bytes.\nPlease re-enter."},
      {"R/W ratio abc is 0", rw_ratio, "abc", nullptr, &P::rw_ratio, 0, ""},
      {"R/W ratio 99", rw_ratio, "99", nullptr, &P::rw_ratio, 99, ""},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    acknowledged.clear();
    for (dos::KeyCode k : e.to_field) keys({k});
    pump();
    // Kept for the checks after the entry: comparing this pointer with current_field() tells
    // whether the focus moved on or was held in the field.
    ui::StringField* field = current_field();
    ASSERT_NE(field, nullptr);
    const std::string before = field->text();
    enter(e.text);
    // Widens a 16-bit member to 32 bits, so both kinds of row share the comparisons below.
    const uint32_t stored = e.field32 ? test_parameters.*e.field32 : test_parameters.*e.field16;
    if (e.message.empty()) {
      EXPECT_TRUE(acknowledged.empty());
      EXPECT_EQ(stored, e.stored);
      EXPECT_EQ(field->text(), std::to_string(e.stored)) << "the field shows what is stored";
      EXPECT_NE(current_field(), field) << "the focus moved on";
    } else {
      ASSERT_EQ(messages(), std::vector<std::string>{e.message});
      EXPECT_EQ(acknowledged[0].first, "Error Message");
      EXPECT_EQ(field->text(), before) << "the previous value is back";
      // The record must agree with the field: a refused entry may not reach test_parameters even
      // for a moment that outlasts the message.
      EXPECT_EQ(std::to_string(stored), before);
      EXPECT_EQ(current_field(), field) << "the cursor is back in the field";
      EXPECT_TRUE(field->marked());
    }
    press({key::escape});
    ASSERT_EQ(dialog(), nullptr);
    // Puts the record back to the file's values before the next row. Nothing was written, as the
    // dialog was left by Esc, so each row starts from the same numbers.
    ASSERT_EQ(read_parameter_file(), 0);
  }
}

TEST_F(OptionDialogs, OkWritesTheFullFormThatAnotherReaderSees) {
  // The focus starts in the test length field, so the entry needs no Tab before it.
  press({key::alt('o'), 'g'});
  enter("7");
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(exists("fileopt.sem"));
  EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory(), 7));
  // Spoils the value in memory, so that the 7 found after the read must have come from the file.
  test_parameters.test_length_min = 1;
  ASSERT_EQ(read_parameter_file(), 0);
  EXPECT_EQ(test_parameters.test_length_min, 7);
  // No temporary file is left beside it.
  EXPECT_EQ(temp_dir().entries(), std::vector<std::string>{"qxlparms.cfg"});
}

// However Ok is reached, the entry typed last is checked and stored before
// the file is written: moving onto Cancel is leaving the field; only
// choosing Cancel skips the check.
TEST_F(OptionDialogs, OkReachedByWayOfCancelChecksAndStoresTheTypedEntry) {
  // What one dialog needs to be run through the ways of reaching Ok. stored reads the record at
  // the time of the call; a plain function pointer is enough because the lambdas given for it
  // capture nothing.
  struct DialogCase {
    const char* name;
    std::vector<dos::KeyCode> open;
    std::string valid, invalid;
    std::string (*stored)();
    std::string before;  // what is stored until a valid entry replaces it
    std::string file_after_valid;
    std::string message;
  };
  const std::vector<DialogCase> dialogs = {
      {"General Test Options", {key::alt('o'), 'g'}, "5", "0",
       [] { return std::to_string(test_parameters.test_length_min); }, "1", full_file(directory(), 5),
       "The Test Length must be between 1 and 9999 minutes.\nPlease re-enter."},
      {"Enter Filename", {key::alt('f'), 'd'}, "new.dat", "my file", [] { return test_parameters.raw_data_file; },
       "raw.dat", parameter_text({.common_path = directory(), .raw_data_file = "new.dat"}),
       "A file name may not be empty or contain spaces.\nPlease re-enter."},
  };
  using Role = ui::PushButton::Role;
  // Looks the button up at the time of the call and gives its place on the screen, as mouse events
  // need. The dialog must be open, for both pointers are used unchecked.
  const auto button = [this](Role role) { return dialog()->screen_region(*dialog()->button_with_role(role)); };
  struct Way {
    const char* name;
    std::function<void()> run;
  };
  // Ways to end in Ok with the typed field left beforehand. With an invalid entry the message
  // comes at that earlier step and the old value returns, so the Ok that follows finds a valid
  // field and closes the dialog.
  const std::vector<Way> ways = {
      {"Shift-Tab onto Cancel, then Alt-O",
       [&] {
         press({key::back_tab});
         press({key::alt('o')});
       }},
      {"a press on Cancel released beside it, then Alt-O",
       [&] {
         // The press alone moves the focus and so leaves the field; the release four columns to
         // the left keeps Cancel from being chosen. A release on the button would close the dialog
         // and make the Alt-O meaningless.
         const ui::Region cancel = button(Role::cancel);
         input().push_event(ui::Event::mouse(ui::event_mouse_press, cancel.left, cancel.top));
         input().push_event(ui::Event::mouse(ui::event_mouse_release, cancel.left - 4, cancel.top));
         pump();
         ASSERT_NE(dialog(), nullptr) << "Cancel was not chosen";
         press({key::alt('o')});
       }},
      {"Tab onto Ok, then Enter",
       [&] {
         ui::Component* ok = dialog()->button_with_role(Role::ok);
         // With an invalid entry the first Tab only brings the message and the focus stays, so the
         // number of Tabs differs between rounds. The limit of 8 ends the loop if Ok is not
         // reached.
         for (int i = 0; i < 8 && dialog()->current() != ok; ++i) press({key::tab});
         press({key::enter});
       }},
  };
  for (const DialogCase& d : dialogs)
    for (const Way& way : ways)
      for (const bool valid : {true, false}) {
        SCOPED_TRACE(std::string(d.name) + ", " + way.name + (valid ? ", valid" : ", invalid"));
        // A valid round leaves its value in the file, and opening the dialog reads the file, so
        // writing it anew resets the record as well.
        write_file("qxlparms.cfg", full_file(directory()));
        acknowledged.clear();
        for (dos::KeyCode k : d.open) keys({k});
        pump();
        ASSERT_NE(current_field(), nullptr);
        type(valid ? d.valid : d.invalid);
        way.run();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(d.stored(), valid ? d.valid : d.before);
        // Ok writes in the invalid rounds too, but with the restored value: "0" is refused, the
        // length goes back to 1, and the bytes come out as they were.
        EXPECT_EQ(bytes_of("qxlparms.cfg"), valid ? d.file_after_valid : full_file(directory()));
        EXPECT_EQ(messages(), valid ? std::vector<std::string>{} : std::vector<std::string>{d.message});
        EXPECT_FALSE(exists("fileopt.sem"));
      }
  // Choosing Cancel drops an invalid entry without a word.
  const std::vector<Way> cancels = {
      {"Alt-C", [&] { press({key::alt('c')}); }},
      {"Esc", [&] { press({key::escape}); }},
      {"a click on Cancel",
       [&] {
         const ui::Region cancel = button(Role::cancel);
         click(cancel.left, cancel.top);
         pump();
       }},
  };
  // No file is written here first: the last round above was an invalid one, so the file still
  // holds the initial values that these rounds expect to find unchanged.
  for (const DialogCase& d : dialogs)
    for (const Way& way : cancels) {
      SCOPED_TRACE(std::string(d.name) + ", " + way.name);
      acknowledged.clear();
      for (dos::KeyCode k : d.open) keys({k});
      pump();
      type(d.invalid);
      way.run();
      EXPECT_EQ(dialog(), nullptr);
      EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory()));
      EXPECT_TRUE(acknowledged.empty());
    }
}

TEST_F(OptionDialogs, CancelAndEscReadTheFileBackAndReleaseTheLock) {
  // The two endings must have the same effect, and the second round also shows that the first left
  // neither a lock nor a changed value behind.
  for (dos::KeyCode ending : {key::alt('c'), key::escape}) {
    press({key::alt('o'), 's'});
    EXPECT_TRUE(exists("fileopt.sem"));
    type("X");
    // The "o" typed next must arrive in the name. Had the File menu opened, it would have gone
    // there and the name would have stayed "X".
    press({key::alt('f')});  // the dialog is modal: no menu opens
    EXPECT_EQ(test_parameters.user_name, "X") << "the name is edited in place";
    type("o");
    pump();
    EXPECT_EQ(test_parameters.user_name, "Xo");
    // The name is already changed in the record, so closing the window would not be enough; only
    // reading the file again brings "User Name" back.
    press({ending});
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(test_parameters.user_name, "User Name");
    EXPECT_FALSE(exists("fileopt.sem"));

    press({key::alt('o'), 'g'});
    enter("5");
    EXPECT_EQ(test_parameters.test_length_min, 5);
    enter("9");
    // Steps over the blanking interval without typing; the next field takes the common path.
    press({key::tab});
    enter("/");
    // An accepted path waits in new_common_path until Ok. Cancel has to reset it to "?", or a
    // later Ok would move the common path after all.
    EXPECT_EQ(new_common_path, "/");
    press({ending});
    EXPECT_EQ(test_parameters.test_length_min, 1);
    EXPECT_EQ(test_parameters.variance_sec, 20);
    EXPECT_EQ(new_common_path, "?");
    EXPECT_FALSE(exists("fileopt.sem"));
    EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory()));
  }
  EXPECT_TRUE(acknowledged.empty());
}

TEST_F(OptionDialogs, EveryDialogIsRefusedWhileTheLockIsHeld) {
  // An empty file suffices, since its presence alone is the lock.
  write_file("fileopt.sem", "");
  const std::vector<std::vector<dos::KeyCode>> items = {
      {key::alt('f'), 'd'}, {key::alt('f'), 'b'}, {key::alt('f'), 't'}, {key::alt('o'), 's'},
      {key::alt('o'), 'g'}, {key::alt('o'), 'n'}, {key::alt('o'), 'i'}};
  for (const auto& item : items) {
    acknowledged.clear();
    for (dos::KeyCode k : item) keys({k});
    pump();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{lock_message});
  }
  EXPECT_TRUE(exists("fileopt.sem")) << "another station's lock stays";
}

TEST_F(OptionDialogs, AFailedReReadOpensNoDialogAndReleasesTheLock) {
  // Empty content stands for a missing file. In the second case the fourth line holds "many" where
  // a number belongs, so the read fails partway through the record.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Unable to open qxlparms.cfg to read parameters"},
      {"User Name\r\nLAN Name\r\n512\r\nmany\r\n", "Error reading parameters in qxlparms.cfg"},
  };
  for (const auto& [content, message] : cases) {
    acknowledged.clear();
    if (content.empty())
      remove("qxlparms.cfg");
    else
      write_file("qxlparms.cfg", content);
    press({key::alt('o'), 'n'});
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{message});
    EXPECT_FALSE(exists("fileopt.sem"));
    // The failed read must leave the common path alone; the second file breaks off before the line
    // that would set it.
    EXPECT_EQ(test_parameters.common_path, directory());
  }
}

// The common path as the General Test Options dialog takes it, in its fifth
// field; drive F maps to a second directory.
TEST_F(OptionDialogs, CommonPathEntries) {
  testing_support::TempDir other;
  // The mapping lasts as long as this object, so "F:" is a valid directory during the loop while
  // "Q:" has nothing behind it.
  testing_support::DriveMapping drive_f('F', other.path());
  std::string upper = directory();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct PathCase {
    std::string entered;
    std::string pending;  // "?" for none
    std::string message;  // empty when accepted
  };
  // The current path in capitals counts as no change and leaves "?", whereas "." is taken as a new
  // spelling and becomes pending. A plain file is refused like a missing directory, and a path
  // with a blank gets its own message.
  const std::vector<PathCase> cases = {
      {upper, "?", ""},
      {".", ".", ""},
      {"F:", "F:", ""},
      {other.path(), other.path(), ""},
      {"Q:", "?", "Bad common path Q:\nPlease re-enter"},
      {"missing", "?", "Bad common path missing\nPlease re-enter"},
      {"qxlparms.cfg", "?", "Bad common path qxlparms.cfg\nPlease re-enter"},
      {"/tmp/a b", "?", "Path may not contain spaces. Please re-enter"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.entered);
    acknowledged.clear();
    press({key::alt('o'), 'g', key::tab, key::tab, key::tab});
    ui::StringField* field = current_field();
    ASSERT_NE(field, nullptr);
    enter(c.entered);
    EXPECT_EQ(new_common_path, c.pending);
    // Unlike the number fields, which put the old value back, this one leaves a refused entry to
    // be corrected.
    EXPECT_EQ(field->text(), c.entered) << "the field keeps what was typed";
    if (c.message.empty()) {
      EXPECT_TRUE(acknowledged.empty());
    } else {
      EXPECT_EQ(messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(current_field(), field);
    }
    // Esc also sets new_common_path back to "?", so a path accepted in one case cannot pass for
    // the result of the next.
    press({key::escape});
  }
}

TEST_F(OptionDialogs, TheCommonPathInOtherLetterCaseRewritesOnlyTheCurrentFile) {
  std::string upper = directory();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  press({key::alt('o'), 'g', key::tab, key::tab, key::tab});
  enter(upper);
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  // The record keeps the spelling it had, so the file comes out byte for byte as before and no
  // place-holder is written.
  EXPECT_EQ(test_parameters.common_path, directory());
  EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory()));
}

TEST_F(OptionDialogs, MovingTheCommonPathLeavesAPlaceHolderThatReadersFollow) {
  testing_support::TempDir target;
  write_file("stop.sem", "");
  // Semaphore files in the new directory would be taken as signals of a running test, so the move
  // has to remove them there, while those in the old directory are left.
  std::ofstream(target.file("iotest.sem")).close();  // a leftover in the new directory
  press({key::alt('o'), 'g', key::tab, key::tab, key::tab});
  enter(target.path());
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  // The full file goes to the new directory and names that directory itself, so a reader that
  // follows the place-holder ends its search there.
  EXPECT_EQ(target.read("qxlparms.cfg"), full_file(target.path()));
  EXPECT_EQ(bytes_of("qxlparms.cfg"), place_holder(target.path()));
  EXPECT_FALSE(exists("fileopt.sem"));
  EXPECT_TRUE(exists("stop.sem")) << "the old directory's files stay";
  EXPECT_FALSE(target.has("iotest.sem")) << "the new common path is cleared";
  EXPECT_FALSE(target.has("fileopt.sem"));
  EXPECT_EQ(test_parameters.common_path, target.path());
  EXPECT_EQ(new_common_path, "?");

  // A station started in the old directory follows to the new one.
  test_parameters = TestParameters{};
  // Starts from an empty record and the local place-holder, so both the path and the user name
  // must have been read from the target's file.
  ASSERT_EQ(read_parameter_file(), 0);
  EXPECT_EQ(test_parameters.common_path, target.path());
  EXPECT_EQ(test_parameters.user_name, "User Name");
}

TEST_F(OptionDialogs, TheSameDirectoryWrittenAnotherWayGetsOneFullFile) {
  // The station runs in its common path: "." is the same directory.
  press({key::alt('o'), 'g', key::tab, key::tab, key::tab});
  enter(".");
  EXPECT_EQ(new_common_path, ".");
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  // Treating "." as a move would put the place-holder over the full file just written, as both
  // have the same location, and the parameters would be lost.
  EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file("."));
  EXPECT_EQ(test_parameters.common_path, ".");
  EXPECT_FALSE(exists("fileopt.sem"));
}

TEST_F(OptionDialogs, ANewPathThatCannotBeWrittenKeepsTheDialogTheLockAndThePath) {
  testing_support::TempDir target;
  const std::string gone = target.path() + "/new";
  // The path is checked when the field is left, so the directory has to exist at that point; it is
  // removed afterwards to make the write at Ok fail instead.
  std::filesystem::create_directory(gone);
  press({key::alt('o'), 'g', key::tab, key::tab, key::tab});
  enter(gone);
  std::filesystem::remove(gone);
  press({key::alt('o')});
  EXPECT_EQ(messages(), std::vector<std::string>{"Unable to open " + gone + "\\qxlparms.cfg\nfor update"});
  // Dialog, lock and pending path stay together, so a second Ok can finish the move without the
  // path being typed again. The old file must still be the full one: a place-holder now would
  // point to a directory without parameters.
  EXPECT_NE(dialog(), nullptr);
  EXPECT_TRUE(exists("fileopt.sem"));
  EXPECT_EQ(new_common_path, gone);
  EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory()));
  // Once the directory is back, Ok moves the common path.
  std::filesystem::create_directory(gone);
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(read_host_file(gone + "/qxlparms.cfg"), full_file(gone));
  EXPECT_EQ(bytes_of("qxlparms.cfg"), place_holder(gone));
}

TEST_F(OptionDialogs, TheEditFollowsAPlaceHolderToTheDirectoryItNames) {
  testing_support::TempDir target;
  target.write("qxlparms.cfg", full_file(target.path(), 42));
  write_file("qxlparms.cfg", place_holder(target.path()));
  press({key::alt('o'), 'g'});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(current_field()->text(), "42");
  // The lock belongs beside the file being edited. Taken in the starting directory, it would not
  // keep out stations that work in the target.
  EXPECT_FALSE(exists("fileopt.sem"));
  EXPECT_TRUE(target.has("fileopt.sem"));
  press({key::alt('o')});
  EXPECT_EQ(target.read("qxlparms.cfg"), full_file(target.path(), 42));
  EXPECT_EQ(bytes_of("qxlparms.cfg"), place_holder(target.path())) << "the place-holder is never written over";
  EXPECT_FALSE(target.has("fileopt.sem"));
}

TEST_F(OptionDialogs, OkAfterAFailedCancelTakesTheLockAgainAndWrites) {
  press({key::alt('o'), 'g'});
  enter("3");
  remove("qxlparms.cfg");
  // Cancel gives up the lock even though its read fails, but keeps the dialog open. From here the
  // dialog is on the screen without a lock, and Ok has to take one before it writes.
  press({key::alt('c')});
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Unable to open qxlparms.cfg to read parameters", "Parameters may be corrupted"}));
  EXPECT_NE(dialog(), nullptr);
  EXPECT_FALSE(exists("fileopt.sem"));

  acknowledged.clear();
  write_file("fileopt.sem", "");  // another station has it meanwhile
  press({key::alt('o')});
  EXPECT_EQ(messages(), std::vector<std::string>{lock_message});
  EXPECT_NE(dialog(), nullptr);

  remove("fileopt.sem");
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(exists("fileopt.sem"));
  // The 3 typed before the failed Cancel is still in the record, and Ok creates the missing file
  // from it.
  EXPECT_EQ(bytes_of("qxlparms.cfg"), full_file(directory(), 3));
}

TEST_F(OptionDialogs, APlaceHolderLeftInTheRecordIsNeverWrittenBack) {
  testing_support::TempDir target;  // its parameter file is missing
  press({key::alt('o'), 'g'});
  // Swapped in while the dialog is open, so it is Cancel that reads the place-holder, follows it
  // and finds no file in the target.
  write_file("qxlparms.cfg", place_holder(target.path()));
  press({key::alt('c')});
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Unable to open qxlparms.cfg to read parameters", "Parameters may be corrupted"}));
  // The place-holder's own lines are now in the record. Written by Ok, they would become the
  // parameters in the target directory, so Ok must refuse until a good read replaces them.
  EXPECT_EQ(test_parameters.user_name, "This parameter file");
  acknowledged.clear();
  press({key::alt('o')});
  EXPECT_EQ(messages(), std::vector<std::string>{"Parameters may be corrupted"});
  EXPECT_NE(dialog(), nullptr);
  EXPECT_EQ(target.entries(), std::vector<std::string>{});
  EXPECT_EQ(bytes_of("qxlparms.cfg"), place_holder(target.path()));
  // Once the file is there, Cancel reads it and closes the dialog.
  target.write("qxlparms.cfg", full_file(target.path(), 8));
  press({key::alt('c')});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(test_parameters.test_length_min, 8);
  EXPECT_EQ(test_parameters.common_path, target.path());
}

TEST_F(OptionDialogs, AFullDiskEndsTheProgramWithTheFileAsItWasAndNoLock) {
  const std::string before = full_file(directory());
  write_file("qxlparms.cfg", before);
  testing_support::FaultyFiles disk;
  // Takes effect only now, after the starting file has been written.
  disk.fill_after("*", 0);
  EXPECT_EXIT(
      {
        press({key::alt('o'), 'g'});
        enter("2");
        press({key::alt('o')});
      },
      ::testing::ExitedWithCode(255), "");
  // EXPECT_EXIT runs its block in a child process, so the exit does not end the test run. The
  // record changed there is lost to this process, but the files are shared, and these checks see
  // what the child left on disk.
  EXPECT_EQ(bytes_of("qxlparms.cfg"), before);
  EXPECT_FALSE(exists("fileopt.sem"));
  EXPECT_EQ(temp_dir().entries(), (std::vector<std::string>{"qxlparms.cfg"}));
}

TEST_F(OptionDialogs, FileNamesAreOneWordEach) {
  // item is the letter that opens the dialog from the File menu, and field is the member of the
  // record it edits.
  struct NameCase {
    dos::KeyCode item;
    std::string TestParameters::*field;
    std::string prompt;
  };
  const std::vector<NameCase> items = {{'d', &TestParameters::raw_data_file, "Raw Data Output Filename:"},
                                       {'b', &TestParameters::batch_file, "Batch Filename:"},
                                       {'t', &TestParameters::stats_file, "Statistics Output Filename:"}};
  const std::string refusal = "A file name may not be empty or contain spaces.\nPlease re-enter.";
  for (const NameCase& item : items) {
    SCOPED_TRACE(item.prompt);
    const std::string before = test_parameters.*item.field;
    press({key::alt('f'), item.item});
    // The label is padded to 35 columns to match the whole stretch of screen: the 15 characters of
    // "Batch Filename:" are followed by 20 blanks.
    EXPECT_EQ(text_at(22, 9, 35), item.prompt + std::string(35 - item.prompt.size(), ' '));
    ui::StringField* field = current_field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), before);
    for (const std::string& bad : {std::string(), std::string("my file")}) {
      acknowledged.clear();
      // Typing an empty string would send no keys and leave the old name in place; one Backspace
      // deletes the marked text as a whole.
      if (bad.empty())
        press({key::backspace});
      else
        type(bad);
      // Here Ok is pressed from the field itself, so the refusal stops it and the dialog stays
      // open for the next bad name.
      press({key::alt('o')});
      EXPECT_EQ(messages(), std::vector<std::string>{refusal});
      EXPECT_EQ(field->text(), before);
      EXPECT_EQ(current_field(), field);
      EXPECT_EQ(test_parameters.*item.field, before);
    }
    type("new.dat");
    EXPECT_EQ(test_parameters.*item.field, before) << "a copy: stored only when the field is left";
    press({key::alt('o')});
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(test_parameters.*item.field, "new.dat");
  }
  // The three names add up in one file because each dialog reads what the one before it wrote.
  EXPECT_EQ(bytes_of("qxlparms.cfg"), parameter_text(
                {.common_path = directory(), .raw_data_file = "new.dat", .batch_file = "new.dat", .stats_file = "new.dat"}));
}

// The coordinator writes the data and statistics files in its current
// directory, and refuses a name that reaches elsewhere or a hidden one; the
// dialog refuses it first. The batch file is only read, and may lie anywhere.
TEST_F(OptionDialogs, DataAndStatsFileNamesStayInTheCurrentDirectory) {
  for (const auto& [item, label] : {std::pair{dos::KeyCode{'d'}, "Data File"}, std::pair{dos::KeyCode{'t'}, "Stats File"}}) {
    SCOPED_TRACE(label);
    press({key::alt('f'), item});
    ui::StringField* field = current_field();
    ASSERT_NE(field, nullptr);
    const std::string before = field->text();
    // One name for each way out of the directory or into hiding: a parent directory, a drive
    // letter, a leading dot and an absolute path. "a..b" shows that two dots are refused inside a
    // name as well.
    for (const std::string bad : {"..\\raw.dat", "C:ws.id", ".profile", "/tmp/x", "a..b"}) {
      acknowledged.clear();
      type(bad);
      press({key::alt('o')});
      EXPECT_EQ(messages(), std::vector<std::string>{std::string(label) + " " + bad +
                                                     " refused:\nonly a plain name in this directory, without "
                                                     "drive,\npath or leading dot\nPlease re-enter."});
      EXPECT_EQ(field->text(), before);
      EXPECT_EQ(current_field(), field);
    }
    press({key::escape});
  }
  press({key::alt('f'), 'b'});
  // The same form of name that the loop saw refused is accepted for the batch file and stored as
  // typed.
  type("..\\batch.dat");
  press({key::alt('o')});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(test_parameters.batch_file, "..\\batch.dat");
}

TEST_F(OptionDialogs, TheRatioFieldIsReachableOnlyWhenRandomAndWriting) {
  struct RadioCase {
    uint16_t sequential;
    uint16_t do_writes;
    bool reachable;
  };
  for (const RadioCase& c : std::vector<RadioCase>{{1, 1, false}, {0, 1, true}, {0, 0, false}, {1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.sequential) + std::to_string(c.do_writes));
    write_file("qxlparms.cfg", parameter_text({.do_writes = std::to_string(c.do_writes),
                                               .sequential = std::to_string(c.sequential),
                                               .rw_ratio = "7",
                                               .common_path = directory()}));
    press({key::alt('o'), 'i', key::tab, key::tab});
    ASSERT_NE(current_field(), nullptr);
    // The ratio is given the value 7 to tell the fields apart: two Tabs end on it when it can be
    // reached, and otherwise on the file size, which shows 512.
    EXPECT_EQ(current_field()->text() == "7", c.reachable);
    press({key::escape});
  }
  // The radio buttons change the record and the field with it; the last
  // file read is sequential and read only.
  press({key::alt('o'), 'i', key::alt('r')});
  EXPECT_EQ(test_parameters.sequential, 0);
  press({key::tab, key::tab});
  ASSERT_NE(current_field(), nullptr);
  EXPECT_EQ(current_field()->text(), "512") << "R/W Ratio is skipped while reading only";
  press({key::alt('d')});
  EXPECT_EQ(test_parameters.do_writes, 1);
  // Alt-D left the focus on the radio buttons just before the ratio, so a single Tab is enough
  // here, against two after Alt-R and Alt-S.
  press({key::tab});
  ASSERT_NE(current_field(), nullptr);
  EXPECT_EQ(current_field()->text(), "7");
  press({key::alt('s')});
  EXPECT_EQ(test_parameters.sequential, 1);
  press({key::tab, key::tab});
  ASSERT_NE(current_field(), nullptr);
  EXPECT_EQ(current_field()->text(), "512");
  press({key::alt('o')});
  // Compares only the start of the file, up to the ratio on the seventh line. The 7 is kept
  // although the field cannot be reached at this point, so switching back to random access finds
  // it again.
  EXPECT_EQ(bytes_of("qxlparms.cfg").find("User Name\r\nLAN Name\r\n512\r\n1\r\n1\r\n1\r\n7\r\n"), 0u);
}

}  // namespace
