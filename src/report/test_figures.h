#pragma once
// What the outputs tell of one test beyond its records: the total as the
// statistics report sums it, less the numbers that are not finite, and how
// the stations' throughputs spread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace report {

// Over the records whose throughput is a finite number.
struct Spread {
  std::size_t stations = 0;
  double min = 0.0;
  double median = 0.0;  // the mean of the middle two for an even count
  double max = 0.0;
  // Population standard deviation over the mean; 0 for one station, none
  // when the mean is 0 and the values differ.
  std::optional<double> variation;
};

struct TestFigures {
  // Summed as the statistics report sums it, in 32-bit floating point
  // rounded after each addition, with the throughputs that are not finite
  // left out; it may itself overflow to infinity.
  float sum = 0.0f;
  int16_t count = 0;          // every record, as the statistics report counts them
  std::size_t left_out = 0;   // records whose throughput is not finite, not in the sum
  std::optional<double> iops; // I/O tests: the stations' operations per second added up
  std::optional<Spread> spread;
};

// The spread of these values (reordered); none for no value.
std::optional<Spread> spread_of(std::vector<double>& values);

}  // namespace report
