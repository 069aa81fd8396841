#pragma once
// The program-wide records of every layer, from the station's identity and
// parameters up to the blanker and the running test, as a station starts
// with them: where a test, or a fuzzed input, begins as a fresh station.
// A record added to any layer is reset here too.

void reset_program_state();
