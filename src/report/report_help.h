/*
 * Holds the tool's two fixed texts as compile-time string views, so printing them builds and
 * allocates nothing. Both carry their own line breaks and end in a newline, so they can be written
 * out as they stand. The help describes behaviour that is settled elsewhere, such as the checks in
 * report_options.cpp and the exit codes of run_report. Nothing ties the two together at compile
 * time: a changed default, unit or exit status there has to be carried into the wording here by
 * hand.
 */
#pragma once
// What tessaron-report says of itself: the usage line after a wrong command
// line, and the whole help, which the manual page follows.

#include <string_view>

namespace report {

// The first line is also the first line of report_help, so a change to one belongs in the other.
// RAW stands without brackets because it must be given: consistent() refuses a command line
// without it, and parse_report_options refuses a second one. The literals are joined with nothing
// between them, so each needs its own newline.
inline constexpr std::string_view report_usage =
    "usage: tessaron-report [OPTION]... RAW\n"
    "Try 'tessaron-report --help' for more information.\n";

inline constexpr std::string_view report_help =
    "usage: tessaron-report [OPTION]... RAW\n"
    "Reads RAW, a Tessaron raw data file (raw.dat; - for standard input), and never changes it.\n"
    "Without an output option, prints a table of its tests on standard output.\n"
    "\n"
    "Outputs:\n"
    "  --csv FILE        one row per station record: the test number, the record's line, every\n"
    "                    setting of the test's header, the station and its fields; - for\n"
    "                    standard output\n"
    "  --json FILE       one object per test: its settings, its records, its totals and how its\n"
    "                    stations spread; - for standard output\n"
    "  --chart FILE      a chart as PNG, SVG or PDF, by the name's extension: one panel per test\n"
    "                    type with the total of every test, and the stations of one test with\n"
    "                    their median\n"
    "  --png FILE        the same chart as PNG, whatever the name\n"
    "Choices:\n"
    "  --test N          the test whose stations are shown (the table lists them too);\n"
    "                    default: the last test that has records\n"
    "  --compare N M     test N against test M, station by station, with the change in per\n"
    "                    cent and the totals; every output asked for compares: the table, CSV\n"
    "                    (station, test N, test M, change; a last row \"total\"), JSON and a chart\n"
    "                    of paired bars\n"
    "  --binary          bytes per second in MiB/s (2^20 bytes) instead of MB/s (10^6 bytes)\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "Options and RAW may come in any order; --csv=FILE is --csv FILE.\n"
    "\n"
    "The numbers:\n"
    "  throughput        the record's own value: bits/s for NIC and I/O tests, tasks/s (units\n"
    "                    of work per second) for CPU tests; written as the record holds it\n"
    "  MB/s, MiB/s       NIC and I/O throughput in bytes per second (bits / 8 / 10^6 or 2^20);\n"
    "                    CSV column and JSON key mb_per_s, or mib_per_s with --binary\n"
    "  IOPS              I/O tests: the record's reads and writes over its seconds; the total\n"
    "                    adds up the stations' IOPS\n"
    "  writes, reads, seconds, seconds_per_write, seconds_per_read, tasks\n"
    "                    the record's other fields, as the station wrote them\n"
    "  total             the throughputs of a test added up as File > Statistics adds them\n"
    "                    into stat.dat (32-bit floating point), but with numbers that are not\n"
    "                    finite (inf, nan, 1e400) left out: JSON left_out counts them and the\n"
    "                    table says so beside the total; stations: every record of the test\n"
    "  min, median, max  over the stations whose throughput is a finite number (the median of\n"
    "                    an even count is the mean of the middle two); in the table in MB/s\n"
    "                    for NIC and I/O tests, in tasks/s for CPU tests\n"
    "  CV                coefficient of variation: the population standard deviation of the\n"
    "                    stations' throughputs over their mean; 0 for one station\n"
    "  change            from test N to test M, in per cent of test N\n"
    "  runs              with RAW.runs beside RAW (the coordinator writes it), per station and\n"
    "                    test: start_offset_ms, the start less the common start instant;\n"
    "                    overlap_percent, its run window covered by the stations' typical one;\n"
    "                    read_ and write_ p50, p90, p99, p99_9 and max latency in microseconds\n"
    "                    (CSV columns after the others, JSON \"run\" of each record and \"runs\"\n"
    "                    of each test, the table of --test N, a latency chart); in JSON also\n"
    "                    clock_bound_ms, how far the station's clock may be off either way, and\n"
    "                    start_bound_ms, how far the spread may be: the two largest bounds added\n"
    "Derived numbers (MB/s, IOPS, median, CV, change) have three decimals. A number that is\n"
    "not finite is told on standard error and exported as its text, in CSV and in JSON (as a\n"
    "string). A cell without a value is empty in CSV and null in JSON.\n"
    "\n"
    "Exit status: 0 when the file was read and every output written (bad lines are told on\n"
    "standard error with their line number and the rest is exported); 1 when nothing could\n"
    "be read or an output could not be written (an output file then stays as it was); 2 for\n"
    "a command line that cannot be followed.\n";

}  // namespace report
