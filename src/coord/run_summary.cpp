/*
 * Holds the latest summary line; each set replaces it whole.
 */
#include "coord/run_summary.h"

namespace {

std::string shown_summary;

}  // namespace

void set_run_summary(std::string line) { shown_summary = std::move(line); }

const std::string& run_summary() { return shown_summary; }
