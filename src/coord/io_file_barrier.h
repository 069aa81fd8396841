#pragma once
// The coordinator's wait until every station has built its I/O test file.

#include <cstddef>
#include <cstdint>
#include <optional>

// Polls every 20 s: -1 at the first poll that finds a station's STF (or when
// the operator presses Esc), otherwise the number of stations that built
// their file once two balanced polls in a row show the same count. Between
// polls the progress line shows the last counts against the stations
// expected (the roster's, when there is one) and the seconds to the next.
int16_t await_io_test_files(std::optional<std::size_t> expected = std::nullopt);
