#pragma once
// The I/O throughput load: each station builds its private test file, then
// reads and writes blocks in it in the pattern of the parameters.

#include <cstdint>
#include <string>

// "iot" + station ID + ".x$x", opened by this bare name in the current directory.
std::string io_test_file_name();

// Kinds of station semaphore.
inline constexpr int16_t station_built = 0;
inline constexpr int16_t station_failed = 1;
inline constexpr int16_t station_begun = 2;
// "STS", "STF" or "STB" + station ID + ".SEM".
std::string station_sem_name(int16_t kind);

// Builds the test file; tells the outcome by STS or STF in the common path.
void make_io_test_file();

// Deletes the test file this station built, if it is still at its name;
// nothing else that stands there.
void remove_io_test_file();

// 0 when the test ran its full length and was captured; 1 when stopped by Esc
// or failed; load_not_captured when it ran its length but its record was not written.
int16_t run_io_test(int32_t length);
