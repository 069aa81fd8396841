/*
 * Advances the state modulo 2^64 and returns high bits, since the low bits of such a generator
 * repeat with short periods.
 */
#include "loads/random64.h"

uint32_t Random64::next() {
  state_ = state_ * multiplier_ + 1u;
  return static_cast<uint32_t>(state_ >> 32) & 0x7fffffffu;
}
