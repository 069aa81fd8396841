#include "platform/dos/ending_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace dos {

namespace {

constexpr std::array ending_signals{SIGTERM, SIGHUP, SIGINT, SIGABRT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

std::array<std::atomic<SignalSafeAction>, 4> restore_actions{};
std::atomic<SignalSafeAction> release_action{nullptr};
std::atomic<SignalSafeAction> break_action{nullptr};
std::atomic<EndingNote> ending_note{nullptr};
static_assert(std::atomic<SignalSafeAction>::is_always_lock_free, "a signal handler reads the actions");

// What each signal did before, so that the end takes that course (the
// default, or a sanitizer's report in the test build).
std::array<struct sigaction, ending_signals.size()> previous{};

void on_ending_signal(int signal_number) {
  if (signal_number == SIGINT) {
    if (const SignalSafeAction on_break = break_action.load()) {
      // The program goes on: the code it interrupted keeps its errno.
      const int saved_errno = errno;
      on_break();
      errno = saved_errno;
      return;
    }
  }
  // A hang-up took the terminal: a restore that writes to it may wait for
  // ever once nothing reads it, so the common path is given back first.
  const SignalSafeAction release = release_action.load();
  if (signal_number == SIGHUP && release != nullptr) release();
  if (const EndingNote note = ending_note.load()) note(signal_number);
  for (auto& action : restore_actions) {
    if (const SignalSafeAction restore = action.load()) restore();
  }
  if (signal_number != SIGHUP && release != nullptr) release();
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    if (ending_signals[i] == signal_number) ::sigaction(signal_number, &previous[i], nullptr);
  }
  // Delivered once this handler returns; a fault re-raises itself anyway.
  ::raise(signal_number);
}

}  // namespace

void install_ending_signals() {
  // Twice would keep this handler as the course to take at the end.
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  // One end at a time: a second signal waits until the first has run its course.
  for (const int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    ::sigaction(ending_signals[i], nullptr, &previous[i]);
    // Ignored by whoever started the program (nohup, a background job): it stays so.
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(ending_signals[i], &action, nullptr);
  }
}

void add_restore_action(SignalSafeAction action) {
  for (auto& slot : restore_actions) {
    SignalSafeAction empty = nullptr;
    if (slot.compare_exchange_strong(empty, action)) return;
  }
}

void remove_restore_action(SignalSafeAction action) {
  for (auto& slot : restore_actions) {
    SignalSafeAction same = action;
    slot.compare_exchange_strong(same, nullptr);
  }
}

void set_release_action(SignalSafeAction action) { release_action.store(action); }

void set_break_action(SignalSafeAction action) { break_action.store(action); }

void set_ending_note(EndingNote note) { ending_note.store(note); }

}  // namespace dos
