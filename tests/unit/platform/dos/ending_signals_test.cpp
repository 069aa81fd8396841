#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dos/ending_signals.h"
#include "platform/fileserver/held_files.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

namespace {

// Uses write() and not stdio, because a signal handler may only make async-signal-safe calls.
void say_restored() noexcept {
  static const char text[] = "terminal restored\n";
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
}

std::string held_lock;

void say_released() noexcept {
  static const char text[] = "released first\n";
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
}

void say_break() noexcept {
  static const char text[] = "break\n";
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
}

class EndingSignals : public testing::Test {
 protected:
  // In the child of a death test: a held file, the restore action, the handlers.
  void prepare() const {
    dir.write("lock.sem", "");
    fileserver::hold_file("F:\\lock.sem");
    dos::add_restore_action(say_restored);
    dos::install_ending_signals();
  }
  TempDir dir;
  DriveMapping f{'F', dir.path()};
};

}  // namespace

TEST_F(EndingSignals, RestoreReleaseThenTheSignalsOwnCourse) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGABRT, SIGQUIT}) {
    EXPECT_EXIT(
        {
          prepare();
          std::raise(signal_number);
          std::exit(0);
        },
        testing::KilledBySignal(signal_number), "^terminal restored\n")
        << signal_number;
    EXPECT_FALSE(dir.has("lock.sem")) << signal_number;
  }
}

// A hung-up terminal may take no more output: what the station holds is
// given back before the restore writes to it, which here never returns.
TEST_F(EndingSignals, AHangUpReleasesBeforeItRestores) {
  EXPECT_EXIT(
      {
        prepare();
        held_lock = dir.file("lock.sem");
        dos::add_restore_action([]() noexcept {
          if (::access(held_lock.c_str(), F_OK) != 0) say_released();
          ::pause();
        });
        ::alarm(2);
        std::raise(SIGHUP);
        std::exit(0);
      },
      testing::KilledBySignal(SIGALRM), "^terminal restored\nreleased first\n$");
}

TEST_F(EndingSignals, TheBreakKeyAndAnIgnoredSignalEndNothing) {
  // The child answers through its exit code, 0 while lock.sem is still there. The closing $ also
  // rules out the restore text after the break.
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        prepare();
        dos::set_break_action(say_break);
        std::raise(SIGHUP);
        std::raise(SIGINT);
        std::exit(dir.has("lock.sem") ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^break\n$");
  EXPECT_EXIT(
      {
        prepare();
        std::raise(SIGINT);  // no break key without a display: Ctrl-C ends the program
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "^terminal restored\n");
  EXPECT_FALSE(dir.has("lock.sem"));
}
