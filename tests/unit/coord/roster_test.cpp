#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "coord/coordinator.h"
#include "coord/presence.h"
#include "coord/roster.h"
#include "coord/wait_mode.h"
#include "platform/dos/host_label.h"
#include "platform/dos/search.h"
#include "platform/fileserver/held_files.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/ui/keys.h"
#include "results/raw_data.h"
#include "screen/messages.h"
#include "screen/progress_line.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "support/fake_time.h"
#include "support/progress_record.h"
#include "support/station_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeClock;

class Roster : public StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    use_load_file(4096);
  }
  // The presence goes first, before the base class undoes its own set-up; a file still held would
  // otherwise carry over into the next test of this process.
  void TearDown() override {
    withdraw_presence();
    StationFixture::TearDown();
  }
  // Another station's presence file, last written this long ago by the server's clock.
  void present(const std::string& id, const std::string& group, int seconds_ago = 0) const {
    write_file(presence_file_name(id), group + "\r\n");
    age(presence_file_name(id), seconds_ago);
  }
  void age(const std::string& name, int seconds_ago) const {
    fs::last_write_time(temp_dir().file(name), fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  double age_of(const std::string& name) const {
    return std::chrono::duration<double>(fs::file_time_type::clock::now() -
                                         fs::last_write_time(temp_dir().file(name)))
        .count();
  }
  // A failed read becomes the single entry "no clock", which is no station ID, so a comparison
  // fails with its reason in the output instead of dereferencing an empty optional.
  std::vector<std::string> roster(bool coordinator_takes_part = true) const {
    const std::optional<::Roster> read = read_roster(coordinator_takes_part);
    return read ? read->expected : std::vector<std::string>{"no clock"};
  }
  // This station's presence file as it writes it: group, then "host pid".
  // Another station's rewrite: a new file renamed over the old, as every station writes one.
  void replace_file(const std::string& name, const std::string& bytes) const {
    // Writing beside the target and renaming puts a different file under the old name, so the
    // station under test meets a file it did not create. Writing into the old file would keep its
    // identity and miss that case.
    write_file("new", bytes);
    fs::rename(temp_dir().file("new"), temp_dir().file(name));
  }
  // The process id of a child that has ended.
  static std::string ended_process() {
    const pid_t child = ::fork();
    // The child leaves through _exit so that it runs none of the test program's exit handlers, and
    // waitpid reaps it; until then it would linger as a zombie whose process id still counts as
    // existing.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
  }
  static std::string own_presence(const std::string& more = "") {
    return "MAINGRP\r\n" + dos::process_label() + "\r\n" + more;
  }
  FakeClock clock;
};

using Ids = std::vector<std::string>;

// Files 50 seconds old or 30 seconds ahead are fresh; those 61 seconds old or 120 ahead are not.
// Group names and batch files match without regard to case, which is why C04 with maingrp counts,
// and the order ignores case too: b03 stands before C04.
TEST_F(Roster, CountsFreshPresenceOfTheSelectedGroupsAndTheCoordinatorOnce) {
  const struct {
    const char* why;
    std::vector<const char*> group_sems;
    bool coordinator_takes_part;
    Ids expected;
  } cases[] = {
      {"no batch: every group", {}, true, {"001", "002", "b03", "C04"}},
      {"a batch statement for another group", {"BOTHER.SEM"}, false, {"b03"}},
      {"a batch statement for both", {"BOTHER.SEM", "bmaingrp.sem"}, true, {"001", "002", "b03", "C04"}},
      {"the coordinator sits out", {"BMAINGRP.SEM"}, false, {"001", "002", "C04"}},
  };
  for (const auto& c : cases) {
    // Sitting out stops the coordinator from adding its own ID, but a 001 file still counts when
    // its group is selected, so the last case expects 001. With the coordinator taking part, file
    // and coordinator give one entry. The files are written anew for each case because reading the
    // roster deletes stale ones.
    present("001", "MAINGRP");  // the coordinator's own, left by a process of this station
    present("002", "MAINGRP", 50);
    present("b03", "OTHER", -30);
    present("C04", "maingrp");
    present("005", "MAINGRP", 61);    // stale
    present("006", "OTHER", -120);    // ahead by more than a lifetime
    present("0007", "MAINGRP");       // not a station ID
    for (const char* sem : c.group_sems) write_file(sem, "");
    EXPECT_EQ(roster(c.coordinator_takes_part), c.expected) << c.why;
    for (const char* sem : c.group_sems) remove(sem);
    EXPECT_FALSE(exists(presence_file_name("005"))) << "a stale presence file is removed";
    EXPECT_TRUE(exists(presence_file_name("002"))) << "a fresh one stays";
  }
}

// Two stations started with one ID write each other's records over.
TEST_F(Roster, IdsClaimedByTwoStationsAreNamed) {
  const std::string other = "ws9 4242";
  write_file(presence_file_name("002"), "MAINGRP\r\nws2 100\r\n");
  write_file(presence_file_name("003"), "MAINGRP\r\nws3 100\r\nws7 200\r\n");  // its station met another's file
  write_file(presence_file_name("001"), "MAINGRP\r\n" + other + "\r\n");     // another station of the coordinator's ID
  write_file(presence_file_name("004"), "MAINGRP\r\n");                         // written before presence files named their writer
  // 001 names one writer, but not this process, so it is claimed twice only if the coordinator
  // takes part as a second user of the ID. 003 lists two writers and is claimed twice either way.
  // 004 names none: it is expected like the others and gives no ground for a claim.
  const std::optional<::Roster> taking_part = read_roster(true);
  ASSERT_TRUE(taking_part.has_value());
  EXPECT_EQ(taking_part->expected, (Ids{"001", "002", "003", "004"}));
  EXPECT_EQ(taking_part->claimed_twice, (Ids{"001", "003"}));
  EXPECT_EQ(read_roster(false)->claimed_twice, (Ids{"003"})) << "a coordinator sitting out writes no record";
  EXPECT_EQ(claimed_twice_warning(Ids{"001", "003"}), "\nWarning: station IDs claimed by two stations:\n001 003");
}

// Said without waiting: a station restarted just after its own crash on
// another host cannot be told from a second station, and must not hang.
TEST_F(Roster, AStationMeetingAFreshFileOfItsIdFromAnotherProcessSaysSoAndNamesIt) {
  // Only the first case speaks: the file is fresh, names a writer, and that writer is neither this
  // process nor an ended process of this host. Each other case breaks one of these conditions; the
  // station then stays silent and its file gets no line for another writer.
  const struct {
    const char* why;
    std::string written;
    int seconds_ago;
    bool said;
  } cases[] = {
      {"another process's fresh file", "MAINGRP\r\nws9 4242\r\n", 10, true},
      {"a stale one", "MAINGRP\r\nws9 4242\r\n", 61, false},
      {"this process's own", own_presence(), 10, false},
      {"of a process of this host that has ended", "MAINGRP\r\n" + dos::host_label() + " " + ended_process() + "\r\n",
       10, false},
      {"one that names no writer", "MAINGRP\r\n", 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    close_message_window();
    write_file(presence_file_name("001"), c.written);
    age(presence_file_name("001"), c.seconds_ago);
    announce_presence();
    EXPECT_TRUE(acknowledged.empty()) << "the message waited";
    EXPECT_EQ(message_text(), c.said ? as_shown("\nStation ID 001 is also in use by\nprocess 4242 on host ws9.\nTwo "
                                                "stations with one ID overwrite\neach other's results.")
                                     : "");
    EXPECT_EQ(bytes_of(presence_file_name("001")), own_presence(c.said ? "ws9 4242\r\n" : ""));
    withdraw_presence();
  }
}

// Each station's rewrite replaces the other's file: each then names the other.
TEST_F(Roster, APresenceFileReplacedByAnotherStationOfTheIdNamesItUntilItIsGone) {
  announce_presence();
  const std::string name = presence_file_name("001");
  replace_file(name, "MAINGRP\r\nws9 4242\r\n");
  // A full rewrite period makes the held file due for a stamp, so the unchanged content below
  // shows that the stamp was withheld from a replaced file, not that it came too early.
  clock.sleep_ms(fileserver::rewrite_period_ms);
  fileserver::stamp_held_files();
  EXPECT_EQ(bytes_of(name), "MAINGRP\r\nws9 4242\r\n") << "another station's file stamped with this one's";
  keep_presence();
  EXPECT_EQ(bytes_of(name), own_presence("ws9 4242\r\n"));
  clock.sleep_ms(fileserver::lock_lifetime_s * 1000);
  fileserver::stamp_held_files();
  keep_presence();
  EXPECT_EQ(bytes_of(name), own_presence()) << "the other station has not been seen for a lifetime";

  replace_file(name, "MAINGRP\r\nws9 4242\r\n");
  withdraw_presence();
  EXPECT_EQ(bytes_of(name), "MAINGRP\r\nws9 4242\r\n") << "the other station's file removed";
}

// Neither holds a stamp of a station: the roster neither waits on them nor follows them.
TEST_F(Roster, AFifoOrALinkInThePlaceOfAPresenceFileIsNotCounted) {
  present("002", "MAINGRP");
  // Opening a FIFO for reading normally blocks until a writer comes, so a roster that opened it
  // plainly would hang here. The link points at the fresh file of 002 and would add 004 if it were
  // followed.
  ASSERT_EQ(::mkfifo(temp_dir().file(presence_file_name("003")).c_str(), 0600), 0);
  fs::create_symlink(temp_dir().file(presence_file_name("002")), temp_dir().file(presence_file_name("004")));
  EXPECT_EQ(roster(), (Ids{"001", "002"}));
}

TEST_F(Roster, NoClockNoRoster) {
  present("002", "MAINGRP");
  test_parameters.common_path = directory() + "/missing";
  EXPECT_FALSE(read_roster(true).has_value());
}

TEST_F(Roster, TheWarningNamesTheMissingInOrderSeveralPerLine) {
  const Ids roster{"001", "002", "a03", "B04"};
  EXPECT_EQ(stations_without_record(roster, Ids{"001", "A03"}), (Ids{"002", "B04"}));
  EXPECT_EQ(missing_stations_warning(Ids{"002", "B04"}, 4),
            "\nWarning: no result from 2 of 4 expected stations:\n002 B04");
  Ids many;
  // Seventy IDs, 100 to 169, are more than the window holds. Sixteen fit a line, 16 * 4 - 1 = 63
  // characters and a line break; three such lines and 12 IDs on the last make 60, leaving "10
  // more". The five line breaks are the leading one, one after the heading and three after the
  // full ID lines.
  for (int i = 0; i < 70; ++i) many.push_back(std::to_string(100 + i));
  const std::string text = missing_stations_warning(many, 80);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "148 149 150 151 152 153 154 155 156 157 158 159 and 10 more");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << "six lines: what the window shows";
  EXPECT_EQ(text.substr(text.find('\n', 1) + 1, 64),
            "100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115\n");
}

// The coordinator expects itself and the two waiting stations; 003 delivers nothing.
TEST_F(Roster, TheCoordinatorExpectsTheRosterAndWarnsOfStationsWithoutARecord) {
  present("002", "MAINGRP");
  present("003", "MAINGRP");
  write_capture("002", "002\t1\t1\t1\r\n");
  std::string status_row;
  clock.at_reading = [&] {
    if (message_title() == "Status Message" && status_row.empty()) status_row = text_at(9, 14, 63);
  };
  answers.push_back([this] { input().push_key(ui::key::alt('o')); });
  std::optional<testing_support::ProgressRecord> progress(clock);
  coordinator_menu_action(test_nic);
  clock.at_reading = nullptr;
  // On the progress line after the load's time and rate, never in the Parts' windows.
  EXPECT_EQ(status_row, std::string(63, ' '));
  const std::vector<std::string> lines = progress->texts();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("0:00 of 0:00") && line.ends_with("  Stations expected: 3");
  })) << (lines.empty() ? "" : lines.front());
  progress.reset();
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0], std::make_pair(std::string("Error Message"),
                                            as_shown("\nWarning: no result from 1 of 3 expected stations:\n003")));
  EXPECT_EQ(text_at(61, 19, 4), "Done");
  const std::string raw = bytes_of("raw.dat");
  EXPECT_EQ(raw.substr(raw.find("@@@\r\n", 5) + 5), "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n002\t1\t1\t1\r\n")
      << "the records alone, presence files not among them";
  EXPECT_TRUE(exists(presence_file_name("002")));
  EXPECT_TRUE(exists(presence_file_name("003")));

  // Every station delivers: no warning, and the count is gone after the test.
  acknowledged.clear();
  write_capture("002", "002\t1\t1\t1\r\n");
  write_capture("003", "003\t1\t1\t1\r\n");
  answers.push_back([this] { input().push_key(ui::key::alt('o')); });
  coordinator_menu_action(test_nic);
  EXPECT_TRUE(acknowledged.empty()) << acknowledged[0].second;
  EXPECT_EQ(progress_note(), "");
}

TEST_F(Roster, TheCoordinatorWarnsOfAnIdClaimedTwiceAfterTheCollection) {
  write_file(presence_file_name("002"), "MAINGRP\r\nws2 100\r\nws7 200\r\n");
  write_capture("002", "002\t1\t1\t1\r\n");
  answers.push_back([this] { input().push_key(ui::key::alt('o')); });
  coordinator_menu_action(test_nic);
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_EQ(acknowledged[0].second, as_shown("\nWarning: station IDs claimed by two stations:\n002"));
  EXPECT_EQ(text_at(61, 19, 4), "Done");
}

// Nobody is at the keys of a batch run: the warnings stay with the test's
// runs and on the progress line, and the run goes on to its next statement.
TEST_F(Roster, ABatchTestsWarningsWaitForNobody) {
  present("002", "MAINGRP");
  write_file(presence_file_name("003"), "MAINGRP\r\nws2 100\r\nws7 200\r\n");
  write_capture("003", "003\t1\t1\t1\r\n");
  write_file("BMAINGRP.SEM", "");
  batch_running = 1;
  const testing_support::ProgressRecord progress(clock);
  run_coordinated_test(test_nic);
  EXPECT_TRUE(acknowledged.empty()) << acknowledged[0].second;
  EXPECT_EQ(batch_running, 1);
  const std::string warnings =
      "Warning: no result from 1 of 3 expected stations: 002  Warning: station IDs claimed by two stations: 003";
  ASSERT_FALSE(progress.texts().empty());
  EXPECT_TRUE(progress.texts().back().starts_with(warnings)) << progress.texts().back();
  const std::string runs = bytes_of("raw.dat.runs");
  EXPECT_NE(runs.find("\n# Warning: no result from 1 of 3 expected stations: 002\r\n"
                      "# Warning: station IDs claimed by two stations: 003\r\n"),
            std::string::npos)
      << runs;
}

TEST_F(Roster, PresenceFilesAreNoneOfTheCoordinationOrCaptureFiles) {
  const std::vector<const char*> patterns{selection_pattern,     io_decision_pattern,    station_stage_pattern,
                                          station_begun_pattern, station_built_pattern,  station_failed_pattern,
                                          group_pattern,         io_test_file_pattern,   capture_file_pattern,
                                          "*.*",                 "*.sem"};
  std::vector<int> before;
  for (const char* pattern : patterns) before.push_back(count_common_files(pattern));
  // The IDs are chosen to resemble other files' names: B01 could pass for a batch group, st1 for a
  // stage file and iot for an I/O test file.
  for (const char* id : {"001", "002", "B01", "st1", "iot"}) present(id, "MAINGRP");
  for (std::size_t i = 0; i < patterns.size(); ++i)
    EXPECT_EQ(count_common_files(patterns[i]), before[i]) << patterns[i];
  EXPECT_EQ(poll_test_selection().code, 0);
  EXPECT_EQ(group_not_selected(), 0);
  clear_semaphores();
  for (const char* pattern : {station_stage_pattern, io_test_file_pattern, capture_file_pattern})
    delete_common_files(pattern);
  for (const char* id : {"001", "002", "B01", "st1", "iot"}) EXPECT_TRUE(exists(presence_file_name(id))) << id;
}

TEST_F(Roster, WaitModeKeepsItsPresenceFileStampedAndRemovesItOnLeaving) {
  const std::string name = presence_file_name("001");
  const int64_t start = clock.now_ms();
  int stage = 0;
  std::vector<std::string> seen;
  // The hook works in stages inside run_wait_mode: it ages the file by 120 seconds, expects a
  // fresh stamp after one rewrite period, deletes the file and looks for it again after three
  // periods. The extra 400 ms leave room for a poll to do the work, and the key at the end lets
  // run_wait_mode return.
  clock.after_sleep = [&](int64_t now) {
    if (stage == 0) {
      seen.push_back(bytes_of(name));
      age(name, 120);
      ++stage;
    } else if (stage == 1 && now - start > fileserver::rewrite_period_ms + 400) {
      // Stamped once a period, with its content as it was.
      EXPECT_LT(age_of(name), 5);
      seen.push_back(bytes_of(name));
      remove(name);  // taken as stale by a coordinator while the server was out of reach
      ++stage;
    } else if (stage == 2 && now - start > 3 * fileserver::rewrite_period_ms + 400) {
      seen.push_back(exists(name) ? bytes_of(name) : "gone");
      input().push_key('k');
      ++stage;
    }
  };
  run_wait_mode();
  EXPECT_EQ(seen, (Ids{own_presence(), own_presence(), own_presence()})) << "written again once lost";
  EXPECT_FALSE(exists(name)) << "left wait mode by a key";
}

// A signal or a fatal error ends the station through the held files: the
// presence file is among them, also after its stamps changed it.
TEST_F(Roster, APresenceFileIsReleasedWhenTheStationEndsAfterItsStamps) {
  announce_presence();
  const std::string name = presence_file_name("001");
  ASSERT_TRUE(exists(name));
  clock.sleep_ms(fileserver::rewrite_period_ms);
  fileserver::stamp_held_files();
  EXPECT_EQ(bytes_of(name), own_presence());
  fileserver::release_held_files();
  EXPECT_FALSE(exists(name));
}

// A common path moved by the coordinator's parameters takes the file along.
TEST_F(Roster, APresenceFileFollowsTheCommonPath) {
  announce_presence();
  fs::create_directory(temp_dir().file("moved"));
  // Only the setting changes here; the file stays in the old directory until keep_presence runs,
  // which has to remove the old file as well as write the new one.
  test_parameters.common_path = directory() + "/moved";
  keep_presence();
  EXPECT_FALSE(exists(presence_file_name("001")));
  EXPECT_TRUE(exists("moved/" + presence_file_name("001")));
  withdraw_presence();
  EXPECT_FALSE(exists("moved/" + presence_file_name("001")));
}

}  // namespace
