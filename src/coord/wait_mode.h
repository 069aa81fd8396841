#pragma once
// Test-station wait mode: poll for a test selection, run it, wait for its end.

#include <cstdint>

void run_wait_mode();

// The test code found, or message_acknowledged when the operator ended the wait.
int16_t wait_for_test_selection();

// Waits out a test this station's group takes no part in.
void sit_out_test(int32_t length);

// test_length_min minutes in milliseconds, as a 32-bit product.
int32_t test_length_ms();

// Re-reads the parameter file; on failure warns and waits for the operator.
void reread_parameters_or_warn();
