#pragma once
// The stations' run files (what each saw of its run: start offset, run
// window, latencies), gathered after their capture records into one runs
// file beside the raw data file, under the key of the test's header. The raw
// data file keeps its format: only readers that look for the runs file see
// what it holds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/raw_data.h"
#include "station/run_record.h"

// The raw data file's name with ".runs" after it.
std::string runs_file_name(std::string_view raw_data_file);

// A runs file's section line: the header's offset and date.
std::string runs_section_line(const RawHeaderKey& header);
inline constexpr std::string_view runs_section_mark = "@@@\t";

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
// file took none, the runs are read and deleted but not kept.
RunCollection collect_run_files(const std::optional<RawHeaderKey>& header, std::span<const std::string> collected_ids,
                                std::optional<int64_t> instant_ns);
