#pragma once
// The main routine: start-up, the main loop and the orderly end.

int run_program(int argc, char** argv);
