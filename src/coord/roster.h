#pragma once
// The roster: the stations a coordinator expects a result from, read from the
// presence files when it posts a test selection, and compared with the
// records collected when the test is over.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Roster {
  // The station IDs, in station-ID order, of the presence files fresh by the
  // server's clock whose group is selected, and this station's own when it
  // takes part.
  std::vector<std::string> expected;
  // Those of them that two stations claim: their records overwrite each other.
  std::vector<std::string> claimed_twice;
};

// Stale presence files are removed. Empty when the server's clock cannot be
// read: then nobody can tell who is there.
std::optional<Roster> read_roster(bool coordinator_takes_part);

// The roster's stations without a collected record, in roster order.
std::vector<std::string> stations_without_record(std::span<const std::string> roster,
                                                 std::span<const std::string> collected);

// The count on the coordinator's progress line while its test runs.
std::string roster_line(std::size_t expected);

// The warning that names the stations without a record, several per line.
std::string missing_stations_warning(std::span<const std::string> missing, std::size_t expected);
// The warning that names the IDs two stations claim, several per line.
std::string claimed_twice_warning(std::span<const std::string> claimed);
// Both warnings that apply after a collection of these records, in that order.
std::vector<std::string> roster_warnings(const Roster& roster, std::span<const std::string> collected);
// A warning on one line, for the progress line and the runs file.
std::string warning_line(std::string_view warning);
