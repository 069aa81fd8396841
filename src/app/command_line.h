#pragma once
// The command line: the one option of the benchmark, /O as the first
// argument, and what a user of a Linux program asks first, --help and
// --version, answered before anything else is read.

#include <cstdint>
#include <cstdio>
#include <string>

// What the first argument asks for.
enum class Request { run, help, version };

struct CommandLine {
  Request request = Request::run;
  int16_t io_test_v205 = 0;  // 1 for "/" and an "O" of either case: the version 2.05 I/O test
};

// Only the first argument is examined; the rest are ignored, and no
// argument is an error.
CommandLine read_command_line(int argc, const char* const* argv);

// What --help prints: the arguments, the settings, where drive C is on this
// machine and where the README is.
std::string usage_text();

// Prints the answer to --help or --version; the exit code, 1 when it could not be written.
int answer_request(Request request, std::FILE* out);
