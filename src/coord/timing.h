#pragma once
// The only timing services: durations between clock readings and waits.

#include <cstdint>

#include "platform/dos/clock.h"

// Signed 32-bit milliseconds from start to now.
int32_t elapsed_ms(dos::ClockReading start, dos::ClockReading now);

// Returns once ms milliseconds have passed; sleeps meanwhile.
void wait_ms(int32_t ms);
