/*
 * Checks how the program starts and how it gives up: the option parser and the out-of-memory exit
 * are called directly, the rest by running the real binary. `StartUp::run` starts it in a
 * temporary directory with another as drive C and returns its exit code and both outputs. The
 * tests get one step further each time, from no station identity through no parameter file to no
 * terminal, and check that semaphore files survive the failed start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "screen/exit_paths.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The letter counts in either case and what follows it is ignored, so "/Oxyz" sets the option. A
// later argument is not looked at: "/X" before "/O" gives 0.
TEST(CommandLine, OnlyTheFirstArgumentStartingWithSlashOSetsTheOption) {
  const struct {
    std::vector<const char*> args;
    int16_t expected;
  } cases[] = {
      {{"tessaron"}, 0},          {{"tessaron", "/O"}, 1},        {{"tessaron", "/o"}, 1},
      {{"tessaron", "/Oxyz"}, 1}, {{"tessaron", "/X"}, 0},        {{"tessaron", "O"}, 0},
      {{"tessaron", "/"}, 0},     {{"tessaron", "/X", "/O"}, 0},  {{"tessaron", "/O", "/X"}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io_option_given(static_cast<int>(c.args.size()), c.args.data()), c.expected)
        << (c.args.size() > 1 ? c.args[1] : "no argument");
  }
}

// `EXPECT_EXIT` runs the call in a child process, so the exit does not end the test program, and
// matches the text against the child's standard error.
TEST(OutOfMemory, BeforeTheScreenTheMessageGoesToStandardErrorAndTheProgramEnds) {
  EXPECT_EXIT(handle_out_of_memory(), testing::ExitedWithCode(255), "Insufficient memory. Unable to continue");
}

// The real program, started in a directory of its own with its own drive C,
// with no window system: only the terminal could show its screen.
class StartUp : public ::testing::Test {
 protected:
  // An `exit_code` of -1 means that the binary was not named or did not exit normally. A real exit
  // status lies between 0 and 255, so the two can't be confused.
  struct Outcome {
    int exit_code;
    std::string out, err;
  };
  Outcome run() const {
    const char* binary = std::getenv("TESSARON_BINARY");
    if (binary == nullptr) return {-1, "", "TESSARON_BINARY is not set"};
    // The program takes its files from the current directory, hence the `cd`. Input comes from
    // `/dev/null` and both outputs go to files, so it has no terminal there. The logs have a
    // directory of their own, which keeps the start directory to what the test put in it.
    const std::string command = "cd '" + start.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY TESSARON_DRIVE_C='" +
                                drive_c.path() + "' '" + binary +
                                "' </dev/null >'" + logs.file("out") + "' 2>'" + logs.file("err") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, logs.read("out"), logs.read("err")};
  }
  TempDir start, drive_c, logs;
};

TEST_F(StartUp, WithoutAStationIdentityItRingsAndEnds) {
  start.write("NTTEST.SEM", "");
  const Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.out, "\a");
  EXPECT_EQ(outcome.err, "Station ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n");
  EXPECT_TRUE(start.has("NTTEST.SEM"));
}

// The outcome must be the same as without a picture: the bell alone on standard output and no word
// about the picture on standard error.
TEST_F(StartUp, ATitlePictureWhereStationsStartIsSkippedSilentlyOnTheTerminal) {
  std::ifstream asset(TESSARON_ASSETS_DIR "/QX_TS210.PCX", std::ios::binary);
  start.write("QX_TS210.PCX", std::string(std::istreambuf_iterator<char>(asset), {}));
  Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.out, "\a");
  EXPECT_EQ(outcome.err, "Station ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n");

  std::filesystem::remove(start.file("QX_TS210.PCX"));
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait for ever and
  // `run()` would not return.
  ASSERT_EQ(::mkfifo(start.file("QX_TS210.PCX").c_str(), 0600), 0);
  outcome = run();
  EXPECT_EQ(outcome.exit_code, 255) << "a FIFO in the picture's place does not hold start-up";
}

TEST_F(StartUp, WithoutAParameterFileItEndsAndDeletesNoSemaphore) {
  // With this identity in place, start-up passes the station ID step and fails at the next one,
  // the parameter file.
  drive_c.write("ws.id", "001 MAINGRP\r\n");
  start.write("NTTEST.SEM", "");
  const Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.err, "Parameter file opening failed\n");
  EXPECT_TRUE(start.has("NTTEST.SEM"));
}

// Started from cron or by ssh without a terminal: it must not break the test
// that runs on the LAN by clearing the common path.
TEST_F(StartUp, WithoutATerminalItEndsBeforeTouchingTheCommonPath) {
  drive_c.write("ws.id", "001 MAINGRP\r\n");
  // The twelfth line, ".", makes the start directory the common path, so the semaphores written
  // below lie just where a clean-up would look for them.
  start.write("qxlparms.cfg",
              "User Name\r\nLAN Name\r\n512\r\n1\r\n1\r\n1\r\n1\r\n4096\r\n1\r\n20\r\n20\r\n.\r\n"
              "raw.dat\r\nbatch.dat\r\nstat.dat\r\nQX Dezo(tm) Tessaron(tm) Version 2.10\r\n");
  const std::vector<std::string> coordination = {"fileopt.sem", "evalopt.sem", "nttest.sem", "iot_yes.sem",
                                                 "STB002.SEM", "BMAINGRP.SEM"};
  for (const std::string& name : coordination) start.write(name, "");
  const Outcome outcome = run();
  EXPECT_EQ(outcome.exit_code, 255);
  EXPECT_EQ(outcome.err, "Unable to open a display: run Tessaron in a terminal\n");
  for (const std::string& name : coordination) EXPECT_TRUE(start.has(name)) << name;
}

}  // namespace
