#pragma once
// The only timing services: durations between clock readings and waits.

#include <cstdint>

#include "platform/dos/clock.h"

// How often a station looks at the common path while it waits for other stations.
inline constexpr int32_t poll_period_ms = 300;

// A setting in minutes as milliseconds, a 32-bit product.
inline int32_t minutes_ms(uint16_t minutes) { return static_cast<int32_t>(uint32_t{minutes} * 60000u); }

using dos::elapsed_ms;

// Returns once ms milliseconds have passed; sleeps meanwhile.
void wait_ms(int32_t ms);

// Drops the keys waiting; true when one of them was Esc.
bool esc_pressed();
// wait_ms that looks at the keyboard every polling period: true when Esc cut
// it short. Other keys are dropped.
bool wait_ms_or_esc(int32_t ms);
