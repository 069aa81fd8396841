#pragma once
// The statistics report: per test section of the raw data file, its header,
// the total throughput and the number of stations.

#include <cstdint>

// The totals of the latest record line read; kept between runs.
extern float latest_sum;
extern int16_t latest_count;

void produce_statistics();
