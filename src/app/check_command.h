#pragma once
// tessaron --check [DIR] [--stations N]: whether a directory can be the
// common path of a LAN, told before any test. Each property the stations
// rely on gets a verdict line, then one summary: "fit", or "not fit: " and
// the first property that failed. With N stations started at once for the
// same directory, they find each other there and race each other too.

#include <cstdint>
#include <string>

struct CheckSettings {
  int stations = 1;
  // How long a station waits for the others to come.
  int32_t wait_ms = 30000;
};

// The verdicts on standard output; the exit code: 0 fit, 1 not fit or a
// directory that cannot be checked.
int check_common_path(const std::string& directory, const CheckSettings& settings);
