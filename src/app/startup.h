#pragma once
// The main routine: start-up, the main loop and the orderly end.

#include "app/command_line.h"

int run_program(const CommandLine& command);
