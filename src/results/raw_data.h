#pragma once
// The raw data file: a header block per coordinated test, then every
// station's capture record in station-ID order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a test's header landed: the offset of its opening marker in the raw
// data file and its date line as written (without the line end). Dates
// alone repeat; with the offset they name one section.
struct RawHeaderKey {
  long long offset = 0;
  std::string date;
};

// Empty when the raw data file could not be opened: no header was written.
std::optional<RawHeaderKey> write_raw_data_header();

// 1 when every capture file was collected; 0 when none was found or one
// arrived after the count. Given collected_ids, it receives the station IDs
// of the records moved into the raw data file. During the variance wait the
// progress line counts down, with the records that have come from the
// stations expected (given their IDs) or from any station, by one listing a second.
int16_t collect_capture_files(std::vector<std::string>* collected_ids = nullptr,
                              const std::vector<std::string>* expected_ids = nullptr);

// A capture file the last collection left where it was: one written before
// the test's selection (an earlier test's record, or one planted), or one
// too large to be a record. Its station's next record replaces it.
enum class LeftReason { older_than_test, too_large };
struct LeftCapture {
  std::string file_name;  // as the search listed it
  LeftReason reason;
};
extern std::vector<LeftCapture> captures_left;

// A capture record is a few lines; a file larger than this is not copied.
inline constexpr std::size_t capture_size_limit = 64 * 1024;

// Lines naming the capture files the last collection left, with why, for the
// warning after it; empty when it left none.
std::string captures_left_lines();
