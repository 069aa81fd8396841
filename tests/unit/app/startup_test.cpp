/*
 * Checks how the program starts, from its arguments to the points where start-up gives up.
 * Argument reading is called directly and the out-of-memory exit runs in a child process, while
 * the StartUp tests launch the real binary through the shell. Those tests plant files in temporary
 * directories, call run(), then compare exit code, output and the files left behind. Start-up
 * looks for the station identity first, then the parameter file, and for a terminal after both, so
 * a test of a later stop must first supply what the earlier ones ask for. The binary's path must
 * be in the environment variable TESSARON_BINARY.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "screen/exit_paths.h"
#include "support/parameter_text.h"
#include "support/temp_dir.h"
#include "support/undated_fs.h"

namespace {

using testing_support::TempDir;
using testing_support::UndatedDirectory;

// Slash options match by their first letter in either case, so /Oxyz counts as /O, while the
// double-dash options must match whole and in small letters. After --station only /O is looked
// for: --station --help still runs, headless. With --station /X /O the second argument is /X, so
// io_test_v205 stays 0.
TEST(CommandLine, OnlyTheFirstArgumentIsExaminedOrAfterStationTheSecond) {
  const struct {
    std::vector<const char*> args;
    Request request;
    int16_t io_test_v205;
    bool headless;
  } cases[] = {
      {{"tessaron"}, Request::run, 0, false},
      {{"tessaron", "/O"}, Request::run, 1, false},
      {{"tessaron", "/o"}, Request::run, 1, false},
      {{"tessaron", "/Oxyz"}, Request::run, 1, false},
      {{"tessaron", "/X"}, Request::run, 0, false},
      {{"tessaron", "O"}, Request::run, 0, false},
      {{"tessaron", "/"}, Request::run, 0, false},
      {{"tessaron", "/X", "/O"}, Request::run, 0, false},
      {{"tessaron", "/O", "/X"}, Request::run, 1, false},
      {{"tessaron", "--help"}, Request::help, 0, false},
      {{"tessaron", "--version", "/O"}, Request::version, 0, false},
      {{"tessaron", "/O", "--help"}, Request::run, 1, false},
      {{"tessaron", "--HELP"}, Request::run, 0, false},
      {{"tessaron", "--help=all"}, Request::run, 0, false},
      {{"tessaron", "--station"}, Request::run, 0, true},
      {{"tessaron", "--station", "/o"}, Request::run, 1, true},
      {{"tessaron", "--station", "/X", "/O"}, Request::run, 0, true},
      {{"tessaron", "--station", "--help"}, Request::run, 0, true},
      {{"tessaron", "/O", "--station"}, Request::run, 1, false},
      {{"tessaron", "--STATION"}, Request::run, 0, false},
  };
  for (const auto& c : cases) {
    const CommandLine line = read_command_line(static_cast<int>(c.args.size()), c.args.data());
    // Labels a failure with the first argument, and " ..." when more follow. The size is tested
    // first because the first case has no args[1].
    const std::string shown = c.args.size() > 1 ? c.args[1] + std::string(c.args.size() > 2 ? " ..." : "") : "no argument";
    EXPECT_EQ(line.request, c.request) << shown;
    EXPECT_EQ(line.io_test_v205, c.io_test_v205) << shown;
    EXPECT_EQ(line.headless, c.headless) << shown;
  }
}

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
// matches the text against the child's standard error.
TEST(OutOfMemory, BeforeTheScreenTheMessageGoesToStandardErrorAndTheProgramEnds) {
  EXPECT_EXIT(handle_out_of_memory(), testing::ExitedWithCode(255), "Insufficient memory. Unable to continue");
}

// The real program, started in a directory of its own with its own drive C,
// with no window system: only the terminal could show its screen.
class StartUp : public ::testing::Test {
 protected:
  // An exit_code of -1 means that no exit status was obtained, and out stays empty when standard
  // output was sent to a path of the caller's choice.
  struct Outcome {
    int exit_code;
    std::string out, err;
  };
  // With the arguments as the shell reads them, standard output to a file unless it says otherwise.
  // Started elsewhere than in start when given.
  Outcome run(const std::string& arguments = "", const std::string& out = "", const std::string& where = "") const {
    const char* binary = std::getenv("TESSARON_BINARY");
    if (binary == nullptr) return {-1, "", "TESSARON_BINARY is not set"};
    // Paths are quoted so that spaces in them do no harm, but arguments is left bare for the shell
    // to split: "--version extra" arrives as two. Input, output and errors are all redirected, so
    // the program finds no terminal even when the tests are run from one.
    const std::string command = "cd '" + (where.empty() ? start.path() : where) + "' && env -u DISPLAY -u WAYLAND_DISPLAY TESSARON_DRIVE_C='" +
                                drive_c.path() + "' '" + binary + "' " + arguments + " </dev/null >'" +
                                (out.empty() ? logs.file("out") : out) + "' 2>'" + logs.file("err") + "'";
    // system() returns a wait status, not the exit code, and only the low 8 bits of a code
    // survive: exit(-1) would be seen as 255.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.empty() ? logs.read("out") : "", logs.read("err")};
  }
  // The captured output has a directory of its own because tests compare the whole listing of
  // start. Each run overwrites the logs of the one before.
  TempDir start, drive_c, logs;
};

// Answered before anything else is read: no station identity is needed,
// and no file where the station starts is touched.
TEST_F(StartUp, HelpAndVersionAnswerAndEndWithZero) {
  // A witness: the listing at the end shows that it was neither deleted nor joined by another
  // file.
  start.write("NTTEST.SEM", "");
  Outcome outcome = run("--help");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(outcome.out.rfind("Usage: tessaron [/O]\n", 0), 0u) << outcome.out;
  for (const std::string& told : {std::string("TESSARON_DRIVE_<X>"), std::string("TESSARON_DISPLAY"),
                                  "Drive C is " + drive_c.path() + " here", drive_c.path() + "/ws.id",
                                  std::string("README.TXT")})
    EXPECT_NE(outcome.out.find(told), std::string::npos) << told;
  EXPECT_EQ(outcome.out.find("Station ID"), std::string::npos);

  outcome = run("--version extra");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "QX Dezo(tm) Tessaron(tm) Version 2.10\n");
  EXPECT_EQ(outcome.err, "");

  // /dev/full opens normally but fails every write that reaches it. With buffered output the error
  // may appear only at the flush, so that result has to be checked too.
  outcome = run("--help", "/dev/full");
  EXPECT_EQ(outcome.exit_code, 1) << "an answer that could not be written";
  EXPECT_EQ(outcome.err, "tessaron: the answer could not be written\n");
  EXPECT_EQ(start.entries(), std::vector<std::string>{"NTTEST.SEM"});
}

const std::string no_identity = "Station ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n";

// The message of the Part, then the host file tried and the system's reason.
TEST_F(StartUp, WithoutAStationIdentityItRingsAndEnds) {
  start.write("NTTEST.SEM", "");
  Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.out, "\a");
  EXPECT_EQ(outcome.err, no_identity + "tessaron: " + drive_c.path() + "/ws.id: No such file or directory\n");
  EXPECT_TRUE(start.has("NTTEST.SEM"));

  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. run() has no
  // time limit, so a program that simply opened ws.id would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(drive_c.file("ws.id").c_str(), 0600), 0);
  outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.err, no_identity + "tessaron: " + drive_c.path() + "/ws.id: not a regular file\n");
}

TEST_F(StartUp, ATitlePictureWhereStationsStartIsSkippedSilentlyOnTheTerminal) {
  std::ifstream asset(TESSARON_ASSETS_DIR "/QX_TS210.PCX", std::ios::binary);
  start.write("QX_TS210.PCX", std::string(std::istreambuf_iterator<char>(asset), {}));
  // The missing identity serves to end the run once the picture has been passed. The bell as the
  // whole output shows that nothing of the picture was written.
  Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.out, "\a");
  EXPECT_EQ(outcome.err, no_identity + "tessaron: " + drive_c.path() + "/ws.id: No such file or directory\n");

  // mkfifo fails on a name already in use, so the real picture has to go first.
  std::filesystem::remove(start.file("QX_TS210.PCX"));
  ASSERT_EQ(::mkfifo(start.file("QX_TS210.PCX").c_str(), 0600), 0);
  outcome = run();
  EXPECT_EQ(outcome.exit_code, 255) << "a FIFO in the picture's place does not hold start-up";
}

TEST_F(StartUp, WithoutAParameterFileItEndsAndDeletesNoSemaphore) {
  drive_c.write("ws.id", "001 MAINGRP\r\n");
  start.write("NTTEST.SEM", "");
  // The cases share one directory and build on each other, so their order matters: no file, then a
  // directory under its name, then a file that stops after three lines.
  const struct {
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {[] {}, "No such file or directory"},
      {[&] { std::filesystem::create_directory(start.file("qxlparms.cfg")); }, "a directory, not a file"},
      {[&] {
         // The directory from the case before must go, or no file could be written under its name.
         std::filesystem::remove(start.file("qxlparms.cfg"));
         start.write("qxlparms.cfg", "User Name\r\nLAN Name\r\n512\r\n");
       },
       "not a whole parameter file"},
  };
  for (const auto& c : cases) {
    c.make();
    const Outcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 255);
    EXPECT_EQ(outcome.err,
              "Parameter file opening failed\ntessaron: " + start.path() + "/qxlparms.cfg: " + c.reason + "\n");
    EXPECT_TRUE(start.has("NTTEST.SEM"));
  }
}

// Started from cron or by ssh without a terminal: it must not break the test
// that runs on the LAN by clearing the common path.
TEST_F(StartUp, WithoutATerminalItEndsBeforeTouchingTheCommonPath) {
  // A valid identity and parameter file carry start-up past its earlier stops, so that the missing
  // terminal is what ends it.
  drive_c.write("ws.id", "001 MAINGRP\r\n");
  start.write("qxlparms.cfg", parameter_text());
  const std::vector<std::string> coordination = {"fileopt.sem", "evalopt.sem", "nttest.sem", "iot_yes.sem",
                                                 "STB002.SEM", "BMAINGRP.SEM"};
  for (const std::string& name : coordination) start.write(name, "");
  const Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.err, "Unable to open a display: run Tessaron in a terminal\n");
  for (const std::string& name : coordination) EXPECT_TRUE(start.has(name)) << name;
}

// A common path whose server leaves a stamped file's time where it was
// cannot keep a lock alive: it is refused before anything there is cleared.
TEST_F(StartUp, ACommonPathWhoseServerDoesNotDateStampsIsRefused) {
  UndatedDirectory undated;
  SKIP_UNLESS_UNDATED_MOUNTED(undated);
  drive_c.write("ws.id", "001 MAINGRP\r\n");
  undated.mount().write("qxlparms.cfg", parameter_text());
  undated.mount().write("NTTEST.SEM", "");
  // Started in the mount instead of start, since the directory it starts in is the common path.
  // There is no terminal here either, yet the message is about locks, so this check comes before
  // the one for a display.
  const Outcome outcome = run("", "", undated.mount().path());
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.err, "Common path " + undated.mount().path() +
                             " cannot hold locks: its server leaves a file's time unchanged when the file is stamped\n");
  // Comparing the whole listing shows both that the semaphore survived and that the check left no
  // file of its own behind.
  EXPECT_EQ(undated.backing().entries(), (std::vector<std::string>{"NTTEST.SEM", "qxlparms.cfg"}));
}

}  // namespace
