#pragma once
// The names of the files stations agree through, in the common path unless
// said otherwise. Searches ignore case, so the patterns match the names
// however a station spelled them.

#include <string>
#include <string_view>

// Locks: the parameter file, an evaluation (a test or the statistics) and
// the statistics option.
inline constexpr const char* parameter_lock_name = "fileopt.sem";
inline constexpr const char* evaluation_lock_name = "evalopt.sem";
inline constexpr const char* statistics_lock_name = "statopt.sem";

// The test selections, and a pattern for any of them.
inline constexpr const char* io_selection_name = "iotest.sem";
inline constexpr const char* nic_selection_name = "nttest.sem";
inline constexpr const char* cpu_selection_name = "cbtest.sem";
inline constexpr const char* stop_selection_name = "notest.sem";
inline constexpr const char* selection_pattern = "??test.sem";

// The coordinator's go or no-go for an I/O test.
inline constexpr const char* io_go_name = "iot_yes.sem";
inline constexpr const char* io_no_go_name = "iot_no.sem";
inline constexpr const char* io_decision_pattern = "iot_*.sem";

// Each station's stage of building its I/O test file: begun, built, failed.
inline constexpr const char* station_stage_pattern = "st*.sem";
inline constexpr const char* station_begun_pattern = "stb*.sem";
inline constexpr const char* station_built_pattern = "sts*.sem";
inline constexpr const char* station_failed_pattern = "stf*.sem";

// The batch groups selected for the current batch statement.
inline constexpr const char* group_pattern = "B*.sem";

// Each station's I/O test file and capture file.
inline constexpr const char* io_test_file_pattern = "iot*.x$x";
inline constexpr const char* capture_file_pattern = "yxzvq???.x$x";
inline constexpr const char* run_file_pattern = "yxzvq???.run";
inline constexpr const char* series_file_pattern = "yxzvq???.ser";

// Each station's presence file while it is in wait mode: this prefix and the
// station ID. A dot-file, so no search above lists it, counts it or deletes it.
inline constexpr const char* presence_file_prefix = ".tessaron-present.";

// The coordinator's start instant of the test it posts, on the file server's
// clock: this prefix and its station ID. A dot-file too, so no search lists it.
inline constexpr const char* start_file_prefix = ".tessaron-start.";

// The program's copy that --init leaves in the common path: the one file every
// station's NIC load reads from the server. Read only, never run.
inline constexpr const char* program_copy_name = "tessaron";

// The mark a coordinator of this program keeps beside each lock it holds:
// this prefix, the lock's name, "." and the second in which the server made
// the lock's file. It is stamped while held; a lock without a matching
// mark is another program's, whose hold no age ends.
inline constexpr const char* lock_mark_prefix = ".tessaron-holder.";

// The parameter file and its backup, beside the program.
inline constexpr const char* parameter_file_default = "qxlparms.cfg";
inline constexpr const char* backup_file_default = "qrzhxkm.bkp";

// "B" + group + ".SEM"
std::string group_sem_file(std::string_view group);
// "ST" + stage letter (B, S or F) + station ID + ".SEM"
std::string station_stage_file(char stage, std::string_view station_id);
// "iot" + station ID + ".x$x"
std::string io_test_file(std::string_view station_id);
// "yxzvq" + station ID + ".x$x"
std::string capture_file_name(std::string_view station_id);
// "yxzvq" + station ID + ".run": what the station saw of the run, beside its
// capture record; the capture pattern does not match it.
std::string run_file_name(std::string_view station_id);
// "yxzvq" + station ID + ".ser": the run's throughput second by second.
std::string series_file_name(std::string_view station_id);
