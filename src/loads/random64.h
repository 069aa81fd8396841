#pragma once
// The I/O load's offset generator: a 64-bit linear congruential generator
// with the MMIX multiplier, so every run on every station draws the same offsets.

#include <cstdint>

class Random64 {
 public:
  explicit Random64(uint32_t seed) : state_(seed) {}
  // A value from 0 to 2^31 - 1: bits 32 to 62 of the new state.
  uint32_t next();

 private:
  uint64_t state_;
  const uint64_t multiplier_ = 6364136223846793005u;
};
