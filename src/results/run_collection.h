#pragma once
// The stations' run files (what each saw of its run: start offset, run
// window, latencies), gathered after their capture records into one runs
// file beside the raw data file, under the key of the test's header. The raw
// data file keeps its format: only readers that look for the runs file see
// what it holds.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/search.h"
#include "results/raw_data.h"
#include "station/run_record.h"

// The text of a station's file that a search listed, read in text mode,
// with the status of what was opened; empty when it cannot be read or is
// larger than the limit.
std::optional<std::string> station_file_text(const dos::FoundFile& found, std::size_t limit, struct stat& status);
// Whether a station's file is of the test with this start instant (by the
// instant it holds) or, with none, was written since the test's selection.
bool of_this_test(std::optional<int64_t> file_instant_ns, const struct stat& status, std::optional<int64_t> instant_ns);

// Each collected station's files by the pattern (its ID from the name's
// sixth character on), handed to take until it takes one, and every one
// deleted; the stations of which it took none.
using StationFileTaker = std::function<bool(const dos::FoundFile& file, const std::string& id)>;
std::vector<std::string> take_station_files(std::string_view pattern, std::span<const std::string> collected_ids,
                                            const StationFileTaker& take);

// The raw data file's name with ".runs" after it.
std::string runs_file_name(std::string_view raw_data_file);

// A runs file's section line: the header's offset and date.
std::string runs_section_line(const RawHeaderKey& header);
inline constexpr std::string_view runs_section_mark = "@@@\t";
// The lines appended whole under the header's section line to the file
// beside the raw data file; false when they could not be.
bool append_side_section(std::string_view name, const RawHeaderKey& header, const std::string& lines);

struct RunCollection {
  std::vector<RunRecord> runs;  // in station-ID order
  // Stations whose record was collected but whose run file was missing,
  // unreadable, no run record or another test's.
  std::vector<std::string> without;
  // The runs file could not be written: nothing of this test is in it.
  bool write_failed = false;
};

// The run file of each station whose record was collected (collected_ids,
// in station-ID order), of the test whose start instant is given (or, with
// none, written since its selection), appended to the runs file under the
// header; each run file is deleted. Without a header, as when the raw data
// file took none, the runs are read and deleted but not kept. Notes (one
// line each) go into the section after the runs, each after the note mark.
RunCollection collect_run_files(const std::optional<RawHeaderKey>& header, std::span<const std::string> collected_ids,
                                std::optional<int64_t> instant_ns, std::span<const std::string> notes = {});
// A runs file's line that begins with it is a note on the test, no run record.
inline constexpr std::string_view runs_note_mark = "# ";
