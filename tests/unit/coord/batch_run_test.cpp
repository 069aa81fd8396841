/*
 * Runs whole batch files from the File menu on a fake clock and records what the common path held
 * at the time. run() writes batch.dat, queues an Ok for the warning dialog and pumps, and that
 * pump returns only when the batch has ended. Meanwhile look() is called after each simulated
 * sleep and samples the selection files, the shared parameter file and the status fields into seen
 * and paused_at. The tests compare these samples with raw.dat and the acknowledged messages, and
 * check that the original parameters came back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "coord/coordinator.h"
#include "platform/dos/search.h"
#include "platform/ui/keys.h"
#include "screen/status_fields.h"
#include "station/parameter_record.h"
#include "station/run_description.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "support/fake_time.h"
#include "support/parameter_text.h"
#include "support/progress_record.h"
#include "support/station_fixture.h"

namespace {

namespace key = ui::key;

// What the common path held while one statement's test was selected.
struct Seen {
  std::string selection;
  std::string user_name;  // line 1 of the shared parameter file
  std::string common_path;  // its line 12
  std::vector<std::string> groups;
  std::string mode;
  int64_t at_ms;
  // The time is left out of the comparison. Samples of an unchanged state therefore count as
  // equal, and expected values can give 0 for at_ms.
  bool operator==(const Seen& other) const {
    return selection == other.selection && user_name == other.user_name && common_path == other.common_path &&
           groups == other.groups && mode == other.mode;
  }
};

class BatchRun : public StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    use_load_file(4096);
    // Kept before any batch can overwrite the shared file; the restore checks compare against
    // these bytes.
    original = bytes_of("qxlparms.cfg");
    write_file("P1.CFG", parameters("First"));
    write_file("P2.CFG", parameters("Second"));
    set_mode_field("Interactive");  // as a station that has left wait mode
    clock.emplace();
    // The hook is how a test sees or disturbs a running batch, since control does not come back to
    // it between the statements.
    clock->after_sleep = [this](int64_t now) { look(now); };
  }
  void TearDown() override {
    // The clock goes first, so its callback into this fixture cannot run while the base class
    // takes the directory apart.
    clock.reset();
    StationFixture::TearDown();
  }

  // A length and variance of zero make each load end at once. Without a path, the file names the
  // run's own common path, as a plain copy of the shared file would.
  std::string parameters(const std::string& user, std::optional<std::string> path = std::nullopt) const {
    return parameter_text(
        {.user_name = user, .test_length_min = "0", .variance_sec = "0", .common_path = path.value_or(directory())});
  }

  // Answers the warning dialog with Ok and runs the batch file as the menu item does.
  void run(const std::string& batch) {
    write_file("batch.dat", batch);
    // Queued before the pump because the dialog opens inside it, when the test can no longer act.
    answer_ok();
    keys({key::alt('f'), 'r'});
    pump();
  }
  // The next Test Setup dialog: its title and comment noted, then Ok.
  void answer_ok() {
    // The lambda runs when the dialog is already on screen, so the two reads find its title and
    // its prefilled comment. Only then does Alt+O accept it.
    answers.push_back([this] {
      dialogs.emplace_back(trimmed(text_at(17, 7, 46)), trimmed(text_at(19, 9, 42)));
      input().push_key(key::alt('o'));
    });
  }

  // Takes one sample after a simulated sleep. The selection files tell which test is posted, and
  // the state field tells whether the run is pausing between statements.
  void look(int64_t now) {
    for (const char* selection : {"nttest.sem", "iotest.sem", "cbtest.sem"}) {
      if (!exists(selection)) continue;
      std::istringstream shared(bytes_of("qxlparms.cfg"));
      std::vector<std::string> lines;
      // getline() leaves the CR at the end of each line, and the shorter substr drops it.
      for (std::string line; std::getline(shared, line);) lines.push_back(line.substr(0, line.size() - 1));
      Seen now_seen{selection, lines.at(0), lines.at(11), dos::find_files(directory() + "/B*.SEM"),
                    trimmed(text_at(24, 19, 13)), now};
      // Stored only when the state differs from the last sample, so seen holds one entry per
      // statement however long its selection stays. The mode text "Batch Cmd n" separates two
      // statements that are otherwise alike. at_ms is the time of the first sighting.
      if (seen.empty() || !(seen.back() == now_seen)) seen.push_back(now_seen);
      // Called at every sample that finds a selection, not once per test, so the hook must bear
      // being repeated.
      if (on_test) on_test();
    }
    if (text_at(61, 19, 7) == "Pausing") {
      paused_at.push_back(now);
      // The hook is emptied before it is called, so later samples of the pause find nothing to
      // run.
      if (on_pause) std::exchange(on_pause, nullptr)();
    }
  }

  std::vector<std::string> raw_lines() const {
    std::vector<std::string> lines;
    // A missing file gives no lines, which lets tests expect a count of zero when no test ran.
    if (!exists("raw.dat")) return lines;
    std::istringstream in(bytes_of("raw.dat"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The raw data header lines that begin with this label, one per section.
  std::vector<std::string> header_lines(const std::string& label) const {
    // The CR stays on these lines, so the expected texts end with \r.
    std::vector<std::string> found;
    for (const std::string& line : raw_lines())
      if (line.starts_with(label)) found.push_back(line);
    return found;
  }

  // After every run: nothing of it is left in the common path, and the
  // shared parameters are the original ones, on disk and in memory.
  void expect_cleaned_up_and_restored() const {
    EXPECT_EQ(bytes_of("qxlparms.cfg"), original);
    EXPECT_FALSE(exists("qrzhxkm.bkp"));
    EXPECT_TRUE(dos::find_files(directory() + "/B*.SEM").empty());
    EXPECT_FALSE(exists("fileopt.sem"));
    EXPECT_FALSE(exists("evalopt.sem"));
    // test_parameters is checked apart from the file: the bytes on disk could be right while the
    // program still held a statement's values.
    EXPECT_EQ(test_parameters.user_name, "User Name");
    EXPECT_EQ(test_parameters.common_path, directory());
    EXPECT_EQ(trimmed(text_at(24, 19, 13)), "Interactive");
    EXPECT_EQ(batch_running, 0);
    EXPECT_EQ(test_comment, "");
  }

  // A message's lines without their CRs and edge blanks, so that a text and
  // the window showing it compare however the window places a CR.
  static std::string lines_of(std::string_view text) {
    std::string lines;
    std::string line;
    // The added newline flushes the last line. "a\n\rb" comes out as "a\nb\n", the same as
    // "a\r\nb" does.
    for (char c : std::string(text) + "\n") {
      if (c == '\r') continue;
      if (c != '\n') {
        line += c;
        continue;
      }
      lines += trimmed(line) + "\n";
      line.clear();
    }
    return as_shown(lines);
  }

  static std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
  }

  std::optional<testing_support::FakeClock> clock;
  std::string original;
  std::vector<std::pair<std::string, std::string>> dialogs;  // title, comment shown
  std::vector<Seen> seen;
  std::vector<int64_t> paused_at;
  std::function<void()> on_test;
  std::function<void()> on_pause;  // once, in the first pause
};

TEST_F(BatchRun, ATerminatorAloneRunsNothingAndLeavesNoBackup) {
  run("!");
  ASSERT_EQ(dialogs.size(), 1u);
  // The warning reuses the Test Setup dialog, with "Batch Run" already in its comment field.
  EXPECT_EQ(dialogs[0], std::make_pair(std::string("WARNING: Starting Batch Run"), std::string("Batch Run")));
  EXPECT_TRUE(acknowledged.empty());
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(exists("raw.dat"));
  expect_cleaned_up_and_restored();
}

TEST_F(BatchRun, CancellingTheWarningTakesNoBackup) {
  write_file("batch.dat", "NIC P1.CFG MAINGRP;\r\n!\r\n");
  // run() would queue an Ok, so this test answers with Esc and calls the menu action directly.
  answers.push_back([this] { input().push_key(key::escape); });
  coordinator_menu_action(command_batch);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(acknowledged.empty());
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  expect_cleaned_up_and_restored();
}

TEST_F(BatchRun, StatementsRunInTurnEachWithItsParametersAndGroups) {
  // The second statement has leading blanks, a tab between its fields and a line break between its
  // groups. Any of these only separates fields; the semicolon alone ends the statement, so OTHER
  // still belongs to it.
  run("NIC P1.CFG MAINGRP;\r\n  CPU\tP2.CFG MAINGRP\r\nOTHER;\r\n!\r\n");
  EXPECT_TRUE(acknowledged.empty());
  const std::string here = directory();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Seen{"nttest.sem", "First", here, {"BMAINGRP.SEM"}, "Batch Cmd 1", 0}));
  EXPECT_EQ(seen[1], (Seen{"cbtest.sem", "Second", here, {"BMAINGRP.SEM", "BOTHER.SEM"}, "Batch Cmd 2", 0}));
  EXPECT_LT(seen[0].at_ms - 1'000'000, 60'000) << "the first statement starts without a pause";
  // Counted from the first sighting of one selection to that of the next, which must span at least
  // the pause of one minute.
  EXPECT_GE(seen[1].at_ms - seen[0].at_ms, 60'000);
  ASSERT_FALSE(paused_at.empty());
  EXPECT_GT(paused_at.front(), seen[0].at_ms);
  EXPECT_EQ(header_lines("Comment"), (std::vector<std::string>(2, "Comment    :\t Batch Run \r")));
  EXPECT_EQ(header_lines("User Name"),
            (std::vector<std::string>{"User Name  :\t First \r", "User Name  :\t Second \r"}));
  EXPECT_EQ(header_lines("Test Type"),
            (std::vector<std::string>{"Test Type  :\t NIC Throughput\r", "Test Type  :\t CPU Bandwidth   \r"}));
  expect_cleaned_up_and_restored();
}

// The pause holds both locks: Esc ends the run there, as a failed statement does.
TEST_F(BatchRun, EscInThePauseEndsTheRunAndRestores) {
  // Pushed from within the pause's own sleep, so the key arrives while the run is waiting and not
  // before it.
  on_pause = [this] { input().push_key(key::escape); };
  run("NIC P1.CFG MAINGRP;\r\nCPU P2.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(acknowledged.empty());
  ASSERT_FALSE(paused_at.empty());
  // This is fake time. It stays under a second only if the pause sleeps in short steps and looks
  // for keys between them.
  EXPECT_LT(clock->now_ms() - paused_at.front(), 1000) << "the pause went on after Esc";
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  expect_cleaned_up_and_restored();
}

// The pause says which statement comes next and when, of how many the batch
// file held when it was read before the run; one that cannot be read to its
// "!" leaves the count out. The status fields keep their words.
TEST_F(BatchRun, ThePauseCountsDownToTheNextStatement) {
  const struct {
    const char* batch;
    const char* of;
  } cases[] = {
      {"NIC P1.CFG MAINGRP;\r\nCPU P2.CFG MAINGRP;\r\nNIC P1.CFG MAINGRP;\r\n!\r\n", " of 3"},
      {"NIC P1.CFG MAINGRP;\r\nCPU P2.CFG MAINGRP;\r\nNIC P1.CFG MAINGRP;\r\n", ""},
  };
  for (const auto& c : cases) {
    // A new record for each batch, so the search below cannot find a text of the previous one.
    testing_support::ProgressRecord record(*clock);
    std::string fields;
    // look() clears the hook after one use, so it is set anew in each round. It keeps the fields
    // as they stood in the first pause.
    on_pause = [&] { fields = trimmed(text_at(24, 19, 13)) + "/" + trimmed(text_at(61, 19, 16)); };
    run(c.batch);
    const std::string of = c.of;
    const auto& entries = record.entries();
    const auto first = std::find_if(entries.begin(), entries.end(),
                                    [](const auto& entry) { return entry.text.starts_with("Statement"); });
    ASSERT_NE(first, entries.end()) << c.batch;
    // Later texts are judged relative to this first one: 30,000 ms on, the display must read 0:30,
    // and 59,000 ms on, 0:01.
    EXPECT_EQ(first->text, "Statement 2" + of + " in 1:00");
    EXPECT_EQ(record.at(first->ms + 30'000), "Statement 2" + of + " in 0:30");
    EXPECT_EQ(record.at(first->ms + 59'000), "Statement 2" + of + " in 0:01");
    const std::vector<std::string> texts = record.texts();
    // A text for statement 3 shows that the second pause counts down as well.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Statement 3" + of + " in 0:42"), texts.end());
    // The mode field still names the statement just finished, while the progress line already
    // names the next.
    EXPECT_EQ(fields, "Batch Cmd 1/Pausing");
    expect_cleaned_up_and_restored();
  }
}

TEST_F(BatchRun, FieldsAreCutAtTheirScanWidths) {
  station_identity.group_id = "UP";
  // The semaphore name is derived from the identity, so it must be rebuilt after the group
  // changes. As a member of UP, this station is selected by the second piece of the cut group
  // name.
  build_group_sem_name(station_identity);
  write_file("E", parameters("From E"));
  // The test type takes three characters, so "NICE" gives NIC and a parameter file named E. A
  // group takes seven, so "LONGGROUP" gives LONGGRO and leaves UP to be read as a second group.
  run("NICE LONGGROUP;\r\n!\r\n");
  EXPECT_TRUE(acknowledged.empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Seen{"nttest.sem", "From E", directory(), {"BLONGGRO.SEM", "BUP.SEM"}, "Batch Cmd 1", 0}));
  EXPECT_EQ(header_lines("User Name"), std::vector<std::string>{"User Name  :\t From E \r"});
  expect_cleaned_up_and_restored();
}

TEST_F(BatchRun, AStatementForAllStationsAsksForTheCommentAndIsTheLastOne) {
  // With the one queued by run() there are three answers, but only two dialogs appear: the warning
  // and the first statement's comment. The second statement never gets as far as needing the last.
  answer_ok();
  answer_ok();
  run("NIC P1.CFG ;\r\nNIC P2.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1], std::make_pair(std::string("Test Comment"), std::string("Batch Run")));
  ASSERT_EQ(seen.size(), 1u);
  // A statement without a group posts no group semaphore, so the list is empty.
  EXPECT_EQ(seen[0], (Seen{"nttest.sem", "First", directory(), {}, "Batch Cmd 1", 0}));
  EXPECT_EQ(header_lines("Comment"), std::vector<std::string>{"Comment    :\t Batch Run \r"});
  expect_cleaned_up_and_restored();
}

// Every error ends the run at its statement, skips that statement's test,
// shows "Aborted" and still restores the shared parameters.
TEST_F(BatchRun, ErrorsStopTheRunAtTheirStatementAndRestore) {
  // tests_run counts the statements completed before the faulty one. In the first case statement 1
  // runs, and the missing "!" is noticed only when the type of statement 2 is read. In the IOT
  // case the repeated MAINGRP fails because its semaphore has already been set. The two spellings
  // of the shared file's name show that the comparison ignores case.
  const struct {
    const char* batch;
    std::size_t tests_run;
    const char* title;
    const char* message;
  } cases[] = {
      {"NIC P1.CFG MAINGRP;", 1, "Error Message", "Failure reading Test Type field\n\rin Batch File, statement 2"},
      {"NI P1.CFG MAINGRP; !", 0, "Error Message", "Unrecognised Test Type  NI, \n\rat line 1"},
      {"NIC", 0, "Error Message", "Failure reading Parameter File field\n\rin Batch File, statement 1"},
      {"NIC qxlparms.cfg MAINGRP; !", 0, "Status Message",
       "WARNING! You are referencing QXLPARMS.CFG in\n\ryour batch file. You should use a copy\n\rof this file "
       "instead, as QXLPARMS.CFG is\n\rmodified during batch runs."},
      {"NIC QXLPARMS.CFG MAINGRP; !", 0, "Status Message",
       "WARNING! You are referencing QXLPARMS.CFG in\n\ryour batch file. You should use a copy\n\rof this file "
       "instead, as QXLPARMS.CFG is\n\rmodified during batch runs."},
      {"NIC NOPE.CFG MAINGRP; !", 0, "Error Message",
       "Unable to read new Parameter File\n\rfor batch run, statement 1"},
      {"NIC P1.CFG MAINGRP", 0, "Error Message", "Failure reading Group field\n\rin Batch File, statement 1"},
      {"IOT P1.CFG MAINGRP OTHER MAINGRP; !", 0, "Error Message",
       "Failure setting Group semaphore\n\rfrom Batch File, statement 1"},
      {"NIC ../P1.CFG MAINGRP; !", 0, "Error Message",
       "Path not allowed in Parameter File field\n\rin Batch File, statement 1"},
      {"NIC P1.CFG MAINGRP; CPU sub\\P2.CFG MAINGRP; !", 1, "Error Message",
       "Path not allowed in Parameter File field\n\rin Batch File, statement 2"},
      {"NIC c:P1.CFG MAINGRP; !", 0, "Error Message",
       "Path not allowed in Parameter File field\n\rin Batch File, statement 1"},
      {"NIC P1.CFG MAINGRP ../x; !", 0, "Error Message",
       "Path not allowed in Group field\n\rin Batch File, statement 1"},
      {"NIC P1.CFG MAINGRP a/b; !", 0, "Error Message", "Path not allowed in Group field\n\rin Batch File, statement 1"},
      {"NIC P1.CFG ..; !", 0, "Error Message", "Path not allowed in Group field\n\rin Batch File, statement 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    // The cases share one fixture. Without this reset, the counts below would include the tests
    // and messages of earlier cases.
    remove("raw.dat");
    acknowledged.clear();
    seen.clear();
    run(c.batch);
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0].first, c.title);
    EXPECT_EQ(lines_of(acknowledged[0].second), lines_of(c.message));
    EXPECT_EQ(seen.size(), c.tests_run);
    // One header per completed test, so a statement that was refused must not have opened a
    // section in raw.dat.
    EXPECT_EQ(header_lines("Comment").size(), c.tests_run);
    EXPECT_EQ(text_at(61, 19, 7), "Aborted") << "a run that stopped on an error is no Done";
    expect_cleaned_up_and_restored();
  }
}

TEST_F(BatchRun, AMissingBatchFileTakesNoBackup) {
  // No batch.dat is written, so run() cannot be used. The Ok is still needed, because the warning
  // comes before the file is opened.
  answer_ok();
  coordinator_menu_action(command_batch);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nError opening Batch file"));
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  expect_cleaned_up_and_restored();
}

// Without a backup the shared parameters could not be put back: no statement runs.
TEST_F(BatchRun, AFailedBackupRunsNoStatement) {
  // A directory under the backup's name makes writing the backup fail.
  std::filesystem::create_directory(temp_dir().file("qrzhxkm.bkp"));
  run("NIC P1.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(acknowledged.size(), 1u);
  // The window is wider than the fixture reads: the end of the line is not compared.
  EXPECT_EQ(acknowledged[0].second.substr(0, 60),
            std::string("Error saving backup of parameter file,/r/nOriginal parameters may not be preserved").substr(0, 60));
  // Checked one by one, since expect_cleaned_up_and_restored() expects no backup name to exist and
  // the directory still stands there.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(bytes_of("qxlparms.cfg"), original);
  EXPECT_TRUE(std::filesystem::is_directory(temp_dir().file("qrzhxkm.bkp")));
  EXPECT_EQ(test_parameters.common_path, directory());
  EXPECT_EQ(batch_running, 0);
}

// A run killed in its pause left a statement's parameters in the shared file
// and the original ones in the backup.
TEST_F(BatchRun, ABackupLeftByAnEarlierRunIsRestoredFirst) {
  // If the run saved the shared file without restoring it first, "First" would take the place of
  // the original parameters for good.
  write_file("qrzhxkm.bkp", original);
  write_file("qxlparms.cfg", parameters("First"));
  run("NIC P2.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(lines_of(acknowledged[0].second),
            lines_of("A backup left by an earlier batch run was\n\rrestored to QXLPARMS.CFG first: this run\n\rstarts "
                     "from the original parameters."));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].user_name, "Second");
  expect_cleaned_up_and_restored();
}

TEST_F(BatchRun, ABackupLeftThatCannotBeRestoredStartsNoRun) {
  write_file("qrzhxkm.bkp", "not parameters\r\n");
  write_file("qxlparms.cfg", parameters("First"));
  run("NIC P2.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_NE(acknowledged[0].second.find("cannot be restored"), std::string::npos) << acknowledged[0].second;
  EXPECT_TRUE(seen.empty());
  // Both files must keep their bytes: the damaged backup is neither used nor overwritten by a new
  // one.
  EXPECT_EQ(bytes_of("qxlparms.cfg"), parameters("First"));
  EXPECT_EQ(bytes_of("qrzhxkm.bkp"), "not parameters\r\n");
  EXPECT_EQ(text_at(61, 19, 7), "Aborted");
  EXPECT_EQ(batch_running, 0);
  EXPECT_FALSE(exists("fileopt.sem") || exists("evalopt.sem"));
}

TEST_F(BatchRun, ALostBackupIsReportedAtTheEnd) {
  // Removed while the test is selected, after the statement's parameters have replaced the shared
  // ones, so nothing remains to restore from.
  on_test = [this] { remove("qrzhxkm.bkp"); };
  run("NIC P1.CFG MAINGRP;\r\n!\r\n");
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(lines_of(acknowledged[0].second), lines_of("Error restoring original parameter file\r\nCheck parameters."));
  EXPECT_EQ(bytes_of("qxlparms.cfg"), parameters("First")) << "the statement's parameters stay";
  // The locks must be released even though the restore failed, or other stations would stay shut
  // out.
  EXPECT_FALSE(exists("fileopt.sem"));
  EXPECT_FALSE(exists("evalopt.sem"));
}

// A statement's file that names another common path would take the test,
// the groups and the release of the locks away from the waiting stations.
TEST_F(BatchRun, AStatementKeepsTheRunsCommonPath) {
  write_file("ELSE.CFG", parameters("Elsewhere", "F:\\ELSE"));
  run("NIC ELSE.CFG MAINGRP;\r\n!\r\n");
  EXPECT_TRUE(acknowledged.empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Seen{"nttest.sem", "Elsewhere", directory(), {"BMAINGRP.SEM"}, "Batch Cmd 1", 0}));
  expect_cleaned_up_and_restored();
}

}  // namespace
