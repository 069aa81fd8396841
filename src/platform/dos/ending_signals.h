#pragma once
// How the program ends by a signal. SIGTERM and SIGHUP (and SIGINT, unless it
// is the break key) end it on purpose; SIGABRT, SIGQUIT, SIGSEGV, SIGBUS,
// SIGFPE and SIGILL are crashes. Either way the restore actions run first
// (a display gives the terminal back), then the release action gives back
// what the process holds, then the signal takes its default course, so a
// crash still dumps core. After SIGHUP, whose terminal is gone, the release
// action runs first: a restore that writes to it may never return.
// A signal ignored when the program started (nohup) stays ignored.

namespace dos {

// Runs inside a signal handler: async-signal-safe calls only.
using SignalSafeAction = void (*)() noexcept;

void install_ending_signals();

// At most a few at a time; removing one that is not there does nothing.
void add_restore_action(SignalSafeAction action);
void remove_restore_action(SignalSafeAction action);

// Runs after the restore actions: gives back what the process holds on a
// shared directory. nullptr for nothing to give back.
void set_release_action(SignalSafeAction action);

// Runs first when a signal ends the program (never for the break key),
// given the signal: tells which one ended it. nullptr for nothing.
using EndingNote = void (*)(int signal_number) noexcept;
void set_ending_note(EndingNote note);

// While set, SIGINT runs this action and the program goes on: the break key.
// nullptr lets SIGINT end the program again.
void set_break_action(SignalSafeAction action);

}  // namespace dos
