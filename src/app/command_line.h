#pragma once
// The command line: the one option of the benchmark, /O as the first
// argument; a station without a screen, --station [/O]; what a user of a
// Linux program asks first, --help and --version, answered before anything
// else is read; and the two commands that set up a LAN, --init DIR and
// --id ID [GROUP].

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the first argument asks for; misuse is --init or --id with the wrong arguments.
enum class Request { run, help, version, init, identity, misuse };

struct CommandLine {
  Request request = Request::run;
  int16_t io_test_v205 = 0;           // 1 for "/" and an "O" of either case: the version 2.05 I/O test
  bool headless = false;              // --station: no display, wait mode for ever, the screen told on standard error
  std::vector<std::string> operands;  // the folder of --init; the ID and group of --id
  std::vector<std::string> ignored;   // for a run: each argument that is no option in its place
};

// Only the first argument is examined (after --station, the second); for a
// run the rest are ignored, and no argument is an error: a run lists in
// `ignored` what it did not take as an option (a mistyped --station).
CommandLine read_command_line(int argc, const char* const* argv);

// "tessaron: ignored, not an option here: ARG" for each one a run ignored,
// on err; nothing when there is none.
void warn_of_ignored(const CommandLine& line, std::FILE* err);

// What --help prints: the arguments, the settings, where drive C is on this
// machine and where the README is.
std::string usage_text();

// Prints the answer to --help or --version on out, or the usage line to
// standard error for misuse; the exit code: 0, 1 when the answer could not
// be written, 2 for misuse.
int answer_request(Request request, std::FILE* out);
