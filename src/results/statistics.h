#pragma once
// The statistics report: per test section of the raw data file, its header,
// the total throughput and the number of stations.

#include <cstdint>

// The totals of the latest record line read; kept between runs.
extern float latest_sum;
extern int16_t latest_count;

// 0 when the statistics file was written; -1 when the run was refused or
// failed, after its message.
int16_t produce_statistics();
