#pragma once
// One run of tessaron-report: read the raw data file once, write every output asked for.

#include <cstdio>

#include "report/report_options.h"

namespace report {

// 0 when the file was read and every output written (messages about bad
// lines do not change that); 1 when nothing could be read or an output could
// not be written; 2 for a command line that asks for the impossible.
int run_report(const ReportOptions& options, std::FILE* out, std::FILE* err);

}  // namespace report
